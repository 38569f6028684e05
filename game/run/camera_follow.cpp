/*
 * Splits the work by isLook: Update turns the camera, while LateUpdate moves it towards the target
 * plus the offset measured once in Start.
 */
#include "game/run/camera_follow.h"

#include <algorithm>
#include <glm/common.hpp>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/tween/tweens.h"

namespace game {

void CameraFollow::Start() {
    if (!target) {
        engine::Debug::LogError("CameraFollow '{}': no target set", gameObject().name());
        return;
    }
    offset = transform().position() - target->position();
}

void CameraFollow::Update() {
    if (!isLook || !target) return;
    engine::Tweens::LookAt(transform(), target->position(), 0.2f).SetEase(engine::Ease::Linear);
}

void CameraFollow::LateUpdate() {
    if (isLook || !target) return;
    // Clamped against overshoot: with smoothing 5, a 0.02 s frame closes a tenth of the gap and a
    // 0.3 s frame all of it.
    const float t = std::clamp(smoothing * engine::Time::deltaTime(), 0.0f, 1.0f);
    transform().SetPosition(glm::mix(transform().position(), target->position() + offset, t));
}

}  // namespace game
