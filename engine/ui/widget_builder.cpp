/*
 * Widget creates a placed object from a Box, and Fill and Label each add one visible component to
 * it, returning that component for further adjustment.
 */
#include "engine/ui/widget_builder.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"

namespace engine::widgets {

Box At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
    return {anchor, anchor, position, size, {0.5f, 0.5f}};
}

// Anchors span the parent, so the size is a difference from the parent's: an inset of 10 gives -20
// per axis, making 380 x 280 out of 400 x 300, centred by the pivot.
Box Stretch(float inset) {
    return {{0.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {-2.0f * inset, -2.0f * inset}, {0.5f, 0.5f}};
}

GameObject& Widget(Transform& parent, std::string_view name, const Box& box) {
    GameObject& object = GameObject::Create(std::string(name), &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.SetAnchors(box.anchorMin, box.anchorMax);
    rect.SetPivot(box.pivot);
    rect.SetAnchoredPosition(box.position);
    rect.SetSizeDelta(box.size);
    return object;
}

Image& Fill(GameObject& object, const glm::vec4& color, Image::Shape shape, float radius, bool stopsPointer) {
    auto& image = object.AddComponent<Image>();
    image.SetColor(color);
    image.SetShape(shape);
    image.SetCornerRadius(radius);
    image.SetRaycastTarget(stopsPointer);
    return image;
}

Text& Label(GameObject& object, int size, const glm::vec4& color, std::optional<glm::vec4> outline) {
    auto& text = object.AddComponent<Text>();
    text.SetFontSize(size);
    text.SetColor(color);
    text.SetAlignment(TextAlignment::kMiddleCenter);
    text.SetRaycastTarget(false);
    // Without an outline colour neither outline setting is touched, so the component keeps its own
    // defaults.
    if (outline) {
        text.SetOutlineColor(*outline);
        text.SetOutlineDistance({3.0f, 3.0f});
    }
    return text;
}

}  // namespace engine::widgets
