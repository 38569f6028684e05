#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"

namespace content::ui {

// Where a widget sits in its parent, in reference pixels of the 1080 x 1920 canvas.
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

engine::GameObject& Widget(engine::Transform& parent, std::string_view name, const Box& box);
engine::Image& Fill(engine::GameObject& object, const glm::vec4& color,
                    engine::Image::Shape shape = engine::Image::Shape::kPlain, float radius = 0.0f,
                    bool stopsPointer = false);
// A centred label; outlined ones get a dark outline so they read over any background.
engine::Text& Label(engine::GameObject& object, int size, const glm::vec4& color, bool outlined = true);

// A rounded button with a centred label child ("Label"): tints and shrinks a little while pressed.
engine::Button& MakeButton(engine::GameObject& object, const glm::vec4& color, std::string_view text,
                           int fontSize, const glm::vec4& textColor = {1.0f, 1.0f, 1.0f, 1.0f});

// Shrinks its object a little while the button beside it is held, as players expect of a tap.
class PressScale : public engine::Component {
public:
    float pressedScale = 0.93f;

    void Update() override;

private:
    bool shownPressed_ = false;
    glm::vec3 restScale_{1.0f};
};

}  // namespace content::ui
