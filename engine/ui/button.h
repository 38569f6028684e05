#pragma once

#include <functional>
#include <glm/vec4.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace engine {

class Graphic;

// Listeners called in the order they were added.
class ClickEvent {
public:
    void AddListener(std::function<void()> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    size_t listenerCount() const { return listeners_.size(); }
    // A listener may add or remove listeners, or destroy the button; this call still reaches exactly
    // the listeners there were when it began.
    void Invoke() const;

private:
    std::vector<std::function<void()>> listeners_;
};

// Clicks when the pointer goes down and comes back up over it (or over a widget below it that does
// not stop the pointer itself). While held it tints its target graphic (an Image beside it unless set)
// with the pressed colour, and with the disabled colour while it cannot be clicked.
class Button final : public Component {
public:
    Button() = default;
    // Copies the settings; the copy starts with no listeners, as they were bound to the original.
    Button(const Button& other);

    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    ClickEvent& onClick() { return onClick_; }

    Graphic* targetGraphic() const;
    void SetTargetGraphic(Graphic* graphic);
    const glm::vec4& normalColor() const { return normalColor_; }
    void SetNormalColor(const glm::vec4& color) { normalColor_ = color; }
    const glm::vec4& pressedColor() const { return pressedColor_; }
    void SetPressedColor(const glm::vec4& color) { pressedColor_ = color; }
    const glm::vec4& disabledColor() const { return disabledColor_; }
    void SetDisabledColor(const glm::vec4& color) { disabledColor_ = color; }

    bool pressed() const { return pressed_; }
    // Calls the listeners, as a completed tap does.
    void Click();

    void OnDisable() override;

private:
    friend class Canvas;
    friend class UiSystem;

    void SetPressed(bool pressed) { pressed_ = pressed; }
    // Applies the look for the current state; `groupsInteractable` is false under a group that is not.
    void ShowState(bool groupsInteractable);

    bool interactable_ = true;
    ClickEvent onClick_;
    Ref<Graphic> targetGraphic_;
    glm::vec4 normalColor_{1.0f};
    glm::vec4 pressedColor_{0.78f, 0.78f, 0.78f, 1.0f};
    glm::vec4 disabledColor_{0.78f, 0.78f, 0.78f, 0.5f};
    bool pressed_ = false;
};

}  // namespace engine
