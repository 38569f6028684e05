#include "game/run/clamp_score.h"

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>

#include "engine/core/transform.h"
#include "engine/render/camera.h"
#include "engine/ui/rect_transform.h"

namespace game {

namespace {

// Moves a laid-out rectangle so that its pivot lands on a screen pixel: the difference is taken into the
// parent's space, where the anchored position lives.
void SetScreenPosition(engine::RectTransform& rect, glm::vec2 screen) {
    glm::mat4 fromScreen(1.0f);
    if (const engine::Transform* parent = rect.transform().parent()) {
        if (const auto* parentRect = parent->gameObject().GetComponent<engine::RectTransform>())
            fromScreen = parentRect->Frame().fromScreen;
    }
    const glm::vec2 now = rect.ScreenPosition();
    const glm::vec2 delta = glm::vec2(fromScreen * glm::vec4(screen, 0.0f, 1.0f)) -
                            glm::vec2(fromScreen * glm::vec4(now, 0.0f, 1.0f));
    rect.SetAnchoredPosition(rect.anchoredPosition() + delta);
}

}  // namespace

void ClampScore::FixedUpdate() {
    if (!goScore) return;
    engine::Camera* camera = engine::Camera::main();
    auto* rect = goScore->GetComponent<engine::RectTransform>();
    if (camera == nullptr || rect == nullptr) return;
    const glm::vec3 screen = camera->WorldToScreenPoint(transform().position());
    SetScreenPosition(*rect, glm::vec2(screen));
}

}  // namespace game
