#pragma once

#include <glm/vec2.hpp>

namespace engine {
class SpriteRenderer;
}

namespace game {

// Resizing a sprite needs a mode that draws at a size of its own: a whole size asks for slicing, one
// dimension for tiling unless the sprite is already sliced.
class SpriteRendererExtend {
public:
    static void SetSize(engine::SpriteRenderer& renderer, const glm::vec2& size);
    static void SetSize(engine::SpriteRenderer& renderer, float x, float y);
    static void SetSizeX(engine::SpriteRenderer& renderer, float x);
    static void SetSizeY(engine::SpriteRenderer& renderer, float y);
};

}  // namespace game
