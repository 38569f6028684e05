/*
 * Sets a sprite's size, in whole or along one axis, after moving its draw mode off Simple.
 */
#include "game/lib/sprite_renderer_extend.h"

#include "engine/render/sprite_renderer.h"

namespace game {
namespace {

// A Sliced or Tiled sprite keeps its mode, so changing one dimension does not undo an earlier
// SetSize.
void TileIfSimple(engine::SpriteRenderer& renderer) {
    if (renderer.drawMode == engine::SpriteDrawMode::Simple)
        renderer.drawMode = engine::SpriteDrawMode::Tiled;
}

}  // namespace

void SpriteRendererExtend::SetSize(engine::SpriteRenderer& renderer, const glm::vec2& size) {
    // Replaces Tiled as well as Simple.
    renderer.drawMode = engine::SpriteDrawMode::Sliced;
    renderer.size = size;
}

void SpriteRendererExtend::SetSize(engine::SpriteRenderer& renderer, float x, float y) {
    SetSize(renderer, glm::vec2(x, y));
}

void SpriteRendererExtend::SetSizeX(engine::SpriteRenderer& renderer, float x) {
    TileIfSimple(renderer);
    renderer.size.x = x;
}

void SpriteRendererExtend::SetSizeY(engine::SpriteRenderer& renderer, float y) {
    TileIfSimple(renderer);
    renderer.size.y = y;
}

}  // namespace game
