#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>

#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace engine {

// How a sprite fills its drawn size. Only the size is drawn today (the sprite stretched); the mode is
// kept so that layouts made for nine-slice or tiled art round-trip through the game's helpers.
enum class SpriteDrawMode { Simple, Sliced, Tiled };

// A flat textured rectangle in the object's xy plane, facing -z: sky planes, signs, backdrops.
class SpriteRenderer final : public Renderer {
public:
    std::shared_ptr<const Texture> sprite;  // none: a plain colour rectangle
    glm::vec4 color{1.0f};
    // World units; zero takes the sprite's pixels over pixelsPerUnit (1 x 1 without a sprite).
    glm::vec2 size{0.0f};
    SpriteDrawMode drawMode = SpriteDrawMode::Simple;
    float pixelsPerUnit = 100.0f;
    glm::vec2 tiling{1.0f};
    glm::vec2 offset{0.0f};
    bool unlit = true;
    bool transparent = true;

    glm::vec2 worldSize() const;
    void Collect(RenderQueue& queue) override;

protected:
    const char* typeName() const override { return "SpriteRenderer"; }
};

}  // namespace engine
