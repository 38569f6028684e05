#pragma once

#include <glm/vec4.hpp>
#include <memory>

#include "engine/render/texture.h"

namespace engine {

// A picture for an Image: a texture and the part of it to show.
struct Sprite {
    std::shared_ptr<const Texture> texture;
    glm::vec4 uv{0.0f, 0.0f, 1.0f, 1.0f};  // min u, min v, max u, max v

    // The part given in pixels from the texture's bottom-left corner.
    static Sprite FromPixels(std::shared_ptr<const Texture> texture, float x, float y, float width,
                             float height) {
        Sprite sprite{std::move(texture)};
        if (sprite.texture && sprite.texture->width > 0 && sprite.texture->height > 0) {
            const float w = static_cast<float>(sprite.texture->width);
            const float h = static_cast<float>(sprite.texture->height);
            sprite.uv = {x / w, y / h, (x + width) / w, (y + height) / h};
        }
        return sprite;
    }
};

}  // namespace engine
