/*
 * Turns a button into a click spread over two calls: a tap checks the button and presses at its
 * centre, and the next Step releases there. The stored flag and point link the two halves.
 */
#include "content/bot_finger.h"

#include "engine/core/game_object.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"

namespace content {

namespace {

constexpr float kMinimumPixels = 8.0f;

const engine::RectTransform* TappableRect(const engine::GameObject* object) {
    if (object == nullptr) return nullptr;
    const auto* button = object->GetComponent<engine::Button>();
    if (button == nullptr || !button->isActiveAndEnabled() || !button->interactable()) return nullptr;
    const auto* rect = object->GetComponent<engine::RectTransform>();
    if (rect == nullptr) return nullptr;
    // A button still growing in from nothing cannot be hit yet.
    const auto corners = rect->GetWorldCorners();
    const glm::vec2 size = corners[2] - corners[0];
    // Both sides must reach the minimum, so a 20 by 6 pixel button is refused.
    return size.x >= kMinimumPixels && size.y >= kMinimumPixels ? rect : nullptr;
}

}  // namespace

void BotFinger::Step() {
    if (!down_) return;
    // Releases at the stored point, even if the button has moved since the press.
    engine::Input::Feed().PointerUp(point_);
    down_ = false;
}

void BotFinger::Tap(glm::vec2 screenPoint) {
    point_ = screenPoint;
    engine::Input::Feed().PointerDown(point_);
    down_ = true;
}

// Ignores a finger already down, so TapButton can still return false after this returns true.
bool BotFinger::CanTap(std::string_view objectName) {
    return TappableRect(engine::GameObject::Find(objectName)) != nullptr;
}

bool BotFinger::TapButton(std::string_view objectName) {
    const engine::GameObject* object = engine::GameObject::Find(objectName);
    return object != nullptr && TapButton(*object);
}

bool BotFinger::TapButton(const engine::GameObject& object) {
    const engine::RectTransform* rect = TappableRect(&object);
    // One press at a time: a second tap is refused until Step has lifted the first.
    if (rect == nullptr || down_) return false;
    const auto corners = rect->GetWorldCorners();
    Tap((corners[0] + corners[2]) * 0.5f);
    return true;
}

}  // namespace content
