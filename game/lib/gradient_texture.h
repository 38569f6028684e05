#pragma once

#include <glm/vec4.hpp>
#include <memory>
#include <vector>

#include "engine/render/texture.h"

namespace game {

// Colour keys along 0..1, blended linearly between neighbours and held flat beyond the first and last.
struct Gradient {
    struct Key {
        float time = 0.0f;
        glm::vec4 color{1.0f};
    };

    std::vector<Key> keys;  // in ascending time; none reads as opaque white

    glm::vec4 Evaluate(float time) const;
};

// A gradient with the width of the strip it is meant for; nothing builds the texture from it.
struct GradientTexture {
    Gradient gradient;
    int width = 64;
    std::shared_ptr<engine::Texture> texture;
};

}  // namespace game
