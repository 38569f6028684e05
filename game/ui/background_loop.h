#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/mesh_renderer.h"

namespace game {

// Scrolls the main texture of its mesh's shared material with the clock, for endless backgrounds
// (the texture repeats), and puts the texture back where it was when disabled. Every object sharing the
// material scrolls with it.
class BackgroundLoop : public engine::Component {
public:
    // Texture offset units per second; speeds of 0 or below do not move.
    float scrollXSpeed = 0.0f;
    float scrollYSpeed = 0.1f;
    // Found when it wakes.
    engine::Ref<engine::MeshRenderer> meshRenderer;
    glm::vec2 organicOffset{0.0f};
    glm::vec2 offset{0.0f};

    const glm::vec2& Offset() const { return offset; }
    // Ignores a change too small to see; otherwise applies it to the material.
    void SetOffset(const glm::vec2& value);

    void Awake() override;
    void Update() override;
    void OnDisable() override;

private:
    engine::Material* SharedMaterial();

    bool reportedNoMaterial_ = false;
};

}  // namespace game
