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

Box At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    return {anchor, anchor, position, size, {0.5f, 0.5f}};
}

Box Stretch(float inset) {
    return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {-2.0f * inset, -2.0f * inset}, {0.5f, 0.5f}};
}

engine::GameObject& Widget(engine::Transform& parent, std::string_view name, const Box& box) {
    engine::GameObject& object = engine::GameObject::Create(std::string(name), &parent);
    auto& rect = object.AddComponent<engine::RectTransform>();
    rect.SetAnchors(box.anchorMin, box.anchorMax);
    rect.SetPivot(box.pivot);
    rect.SetAnchoredPosition(box.position);
    rect.SetSizeDelta(box.size);
    return object;
}

engine::Image& Fill(engine::GameObject& object, const glm::vec4& color, engine::Image::Shape shape,
                    float radius, bool stopsPointer) {
    auto& image = object.AddComponent<engine::Image>();
    image.SetColor(color);
    image.SetShape(shape);
    image.SetCornerRadius(radius);
    image.SetRaycastTarget(stopsPointer);
    return image;
}

engine::Text& Label(engine::GameObject& object, int size, const glm::vec4& color, bool outlined) {
    auto& text = object.AddComponent<engine::Text>();
    text.SetFontSize(size);
    text.SetColor(color);
    text.SetAlignment(engine::TextAlignment::kMiddleCenter);
    text.SetRaycastTarget(false);
    if (outlined) {
        text.SetOutlineColor(kOutline);
        text.SetOutlineDistance({3.0f, 3.0f});
    }
    return text;
}

engine::Button& MakeButton(engine::GameObject& object, const glm::vec4& color, std::string_view text,
                           int fontSize, const glm::vec4& textColor) {
    const auto* rect = object.GetComponent<engine::RectTransform>();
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
    if (pressed == shownPressed_) return;
    if (pressed) restScale_ = transform().localScale();
    transform().SetLocalScale(pressed ? restScale_ * pressedScale : restScale_);
    shownPressed_ = pressed;
}

}  // namespace content::ui
