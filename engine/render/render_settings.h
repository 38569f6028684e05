#pragma once

#include <glm/vec3.hpp>

namespace engine {

// Scene-wide look, read by the render system every frame.
struct RenderSettings {
    glm::vec3 ambientLight{0.42f, 0.44f, 0.52f};
    // Blob shadows lie on this ground plane, fading out as their caster rises above it.
    float shadowPlaneHeight = 0.0f;
    float shadowStrength = 0.45f;  // alpha of a shadow under a caster that stands on the ground
    float shadowFadeHeight = 4.0f;
};

}  // namespace engine
