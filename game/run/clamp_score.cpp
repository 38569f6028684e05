/*
 * Projects this object's world position through the main camera on each fixed step and moves the
 * label there, skipping the step when a needed piece is missing.
 */
#include "game/run/clamp_score.h"

#include <glm/vec2.hpp>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace game {

void ClampScore::FixedUpdate() {
    if (!goScore) return;
    engine::Camera* camera = engine::Camera::main();
    auto* rect = goScore->GetComponent<engine::RectTransform>();
    if (camera == nullptr || rect == nullptr) return;
    const glm::vec3 screen = camera->WorldToScreenPoint(transform().position());
    rect->MoveToScreenPosition(glm::vec2(screen));
}

}  // namespace game
