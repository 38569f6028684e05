#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <optional>
#include <string_view>

#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

// Builds interface widgets in code: a placed rectangle, a filled shape, a centred label. Shared by the
// game's screens and the platform's overlays, which lay themselves out the same way.
namespace engine::widgets {

// Where a widget sits in its parent, in canvas units.
struct Box {
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 position{0.0f};
    glm::vec2 size{0.0f};
    glm::vec2 pivot{0.5f};
};

// A box of `size` centred on an anchor point, moved by `position`.
Box At(glm::vec2 anchor, glm::vec2 position, glm::vec2 size);
// The whole parent, inset by `inset` on every side.
Box Stretch(float inset = 0.0f);

GameObject& Widget(Transform& parent, std::string_view name, const Box& box);
Image& Fill(GameObject& object, const glm::vec4& color, Image::Shape shape = Image::Shape::kPlain,
            float radius = 0.0f, bool stopsPointer = false);
// A centred label that lets the pointer through; with an outline colour, outlined 3 units wide.
Text& Label(GameObject& object, int size, const glm::vec4& color,
            std::optional<glm::vec4> outline = std::nullopt);

}  // namespace engine::widgets
