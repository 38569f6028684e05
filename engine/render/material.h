#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>

#include "engine/core/object.h"
#include "engine/render/texture.h"

namespace engine {

// How a surface looks. Renderers share one material through shared_ptr; MeshRenderer::material() gives
// a renderer a copy of its own to change.
class Material : public Object {
public:
    Material() = default;
    explicit Material(const glm::vec4& tint, std::string materialName = {})
        : name(std::move(materialName)), color(tint) {}

    std::string name;
    glm::vec4 color{1.0f};  // multiplies the texture; alpha counts only when transparent
    std::shared_ptr<const Texture> mainTexture;
    glm::vec2 mainTextureScale{1.0f};   // tiling
    glm::vec2 mainTextureOffset{0.0f};  // scrolled by the game for moving ground and sky
    bool unlit = false;                 // colour as is, no light or ambient
    bool transparent = false;           // alpha blended, drawn after opaque surfaces from back to front
};

}  // namespace engine
