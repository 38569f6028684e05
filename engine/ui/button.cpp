/*
 * Runs a button's click listeners and pushes its look into a graphic as a tint. Canvas::Visit
 * calls ShowState on every layout pass, so a changed state or colour shows at the next one.
 */
#include "engine/ui/button.h"

#include "engine/core/game_object.h"
#include "engine/ui/graphic.h"

namespace engine {

void ClickEvent::Invoke() const {
    if (listeners_.empty()) return;
    // A listener may destroy the button and listeners_ with it, so the loop runs on a local copy.
    const std::vector<std::function<void()>> snapshot = listeners_;
    for (const auto& listener : snapshot) listener();
}

Button::Button(const Button& other)
    : Component(other),
      interactable_(other.interactable_),
      targetGraphic_(other.targetGraphic_),
      normalColor_(other.normalColor_),
      pressedColor_(other.pressedColor_),
      disabledColor_(other.disabledColor_) {}

Graphic* Button::targetGraphic() const {
    if (Graphic* set = targetGraphic_.Get()) return set;
    return GetComponent<Graphic>();
}

void Button::SetTargetGraphic(Graphic* graphic) {
    targetGraphic_ = graphic;
}

void Button::Click() {
    onClick_.Invoke();
}

// Canvas::Visit skips disabled components, so ShowState could not clear a pressed tint after this.
void Button::OnDisable() {
    pressed_ = false;
    if (Graphic* target = targetGraphic()) target->SetTint(normalColor_);
}

void Button::ShowState(bool groupsInteractable) {
    Graphic* target = targetGraphic();
    if (target == nullptr) return;
    if (!interactable_ || !groupsInteractable) {
        target->SetTint(disabledColor_);
    } else {
        target->SetTint(pressed_ ? pressedColor_ : normalColor_);
    }
}

}  // namespace engine
