/*
 * Puts the game's own look on top of the engine's widget builder. MakeButton works on an object
 * its caller has already sized and adds the face, the press handling, a click sound and the label
 * child, while PressScale polls the button in every Update and scales the object to match.
 */
#include "content/ui_kit.h"

#include <string>

#include "content/sounds.h"
#include "engine/core/transform.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/sound_controller.h"

namespace content::ui {

namespace {
constexpr glm::vec4 kOutline{0.05f, 0.05f, 0.12f, 0.75f};
}  // namespace

engine::Text& Label(engine::GameObject& object, int size, const glm::vec4& color, bool outlined) {
    return engine::widgets::Label(object, size, color,
                                  outlined ? std::optional<glm::vec4>(kOutline) : std::nullopt);
}

engine::Button& MakeButton(engine::GameObject& object, const glm::vec4& color, std::string_view text,
                           int fontSize, const glm::vec4& textColor) {
    const auto* rect = object.GetComponent<engine::RectTransform>();
    // The corner radius follows the object's height, 130 giving 39, so the size must be set before
    // this call.
    const float height = rect != nullptr ? rect->sizeDelta().y : 120.0f;
    engine::Image& face = Fill(object, color, engine::Image::Shape::kRoundedRect, height * 0.3f, true);
    auto& button = object.AddComponent<engine::Button>();
    button.SetTargetGraphic(&face);
    object.AddComponent<PressScale>();
    // Every tap answers with a click, as players expect of a button.
    button.onClick().AddListener([] {
        if (game::SoundController* sounds = game::SoundController::Instance.Get())
            sounds->PlaySoundByClip(ClickClip());
    });
    engine::GameObject& label = Widget(object.transform(), "Label", Stretch());
    Label(label, fontSize, textColor).SetText(std::string(text));
    return button;
}

void PressScale::Update() {
    const auto* button = GetComponent<engine::Button>();
    const bool pressed = button != nullptr && button->pressed();
    // Acts only on a change, so restScale_ is read once per press, before shrinking; otherwise the
    // object would shrink further in each frame it is held.
    if (pressed == shownPressed_) return;
    if (pressed) restScale_ = transform().localScale();
    transform().SetLocalScale(pressed ? restScale_ * pressedScale : restScale_);
    shownPressed_ = pressed;
}

}  // namespace content::ui
