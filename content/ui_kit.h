#pragma once

#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "engine/ui/widget_builder.h"

namespace content::ui {

// The engine's widget builder, in reference pixels of the 1080 x 1920 canvas.
using engine::widgets::At;
using engine::widgets::Box;
using engine::widgets::Fill;
using engine::widgets::Stretch;
using engine::widgets::Widget;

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
