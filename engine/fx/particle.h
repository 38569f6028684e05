#pragma once

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>

namespace engine {

// One live particle, in the simulation space of its system (its object's local space, or the world).
struct Particle {
    glm::vec3 position{0.0f};
    glm::vec3 velocity{0.0f};        // units per second
    float remainingLifetime = 0.0f;  // seconds; at 0 or below the particle is removed
    float startLifetime = 0.0f;
    float size = 1.0f;
    glm::vec4 color{1.0f};
    float rotation = 0.0f;  // degrees about the view axis of its billboard
};

}  // namespace engine
