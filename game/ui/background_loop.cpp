/*
 * Derives a texture offset from the clock each frame, writes it to the shared material, and on
 * disable writes back the offset that Awake read. Both writes fetch the material through
 * SharedMaterial and are skipped when it returns null.
 */
#include "game/ui/background_loop.h"

#include <glm/geometric.hpp>
#include <utility>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/render/material.h"

namespace game {

namespace {

// Compared with a squared length, so it stands for a change of 1e-5 offset units.
constexpr float kMinimumChangeSquared = 1e-10f;

}  // namespace

engine::Material* BackgroundLoop::SharedMaterial() {
    engine::Material* material = meshRenderer ? meshRenderer->sharedMaterial().get() : nullptr;
    // The exchange sets the flag while reading it, so the error is logged once per component
    // although Update can come here every frame.
    if (material == nullptr && !std::exchange(reportedNoMaterial_, true)) {
        engine::Debug::LogError(
            "BackgroundLoop on '{}': no MeshRenderer with a shared material; nothing scrolls",
            gameObject().name());
    }
    return material;
}

void BackgroundLoop::Awake() {
    meshRenderer = GetComponent<engine::MeshRenderer>();
    if (engine::Material* material = SharedMaterial()) organicOffset = material->mainTextureOffset;
}

void BackgroundLoop::Update() {
    if (!(scrollXSpeed > 0.0f) && !(scrollYSpeed > 0.0f)) return;
    // A function of the clock rather than a sum of steps, so the scroll never drifts and a pause holds it.
    const auto seconds = static_cast<float>(engine::Time::time());
    SetOffset({seconds * scrollXSpeed, seconds * scrollYSpeed});
}

void BackgroundLoop::SetOffset(const glm::vec2& value) {
    const glm::vec2 change = value - offset;
    // A skipped change leaves offset as it was, so at slow speeds the small steps add up until
    // they pass the limit.
    if (glm::dot(change, change) < kMinimumChangeSquared) return;
    offset = value;
    if (engine::Material* material = SharedMaterial()) material->mainTextureOffset = value;
}

void BackgroundLoop::OnDisable() {
    if (engine::Material* material = SharedMaterial()) material->mainTextureOffset = organicOffset;
}

}  // namespace game
