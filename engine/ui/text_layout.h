#pragma once

#include <cstddef>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <string_view>
#include <vector>

#include "engine/ui/layout_frame.h"

namespace engine {

class Font;

enum class TextAlignment {
    kUpperLeft,
    kUpperCenter,
    kUpperRight,
    kMiddleLeft,
    kMiddleCenter,
    kMiddleRight,
    kLowerLeft,
    kLowerCenter,
    kLowerRight,
};

struct TextLayoutSettings {
    Rect box;            // canvas units
    float scale = 1.0f;  // canvas units per font pixel
    TextAlignment alignment = TextAlignment::kUpperLeft;
    bool wrap = false;  // break lines at spaces (or inside words too long for a line) to fit the width
    bool markup = true;
};

struct PlacedGlyph {
    glm::vec2 min, max;  // canvas units
    glm::vec4 uv;
    bool tagged;  // coloured by markup rather than by the text's colour
    glm::vec4 color;
};

// Places the glyphs of one text in a box. The buffers are kept between builds, so laying out text of
// a size seen before allocates nothing.
class TextLayout {
public:
    void Build(Font& font, std::string_view text, const TextLayoutSettings& settings);

    const std::vector<PlacedGlyph>& glyphs() const { return glyphs_; }
    // Width of the widest line and height of all lines, canvas units.
    glm::vec2 extent() const { return extent_; }
    size_t lineCount() const { return lines_.size(); }

private:
    struct Character {
        char32_t codepoint;
        float advance;  // canvas units
        bool tagged;
        glm::vec4 color;
    };
    struct Line {
        size_t begin, end;
        float width;
    };

    void BreakLines(const TextLayoutSettings& settings);

    std::vector<Character> characters_;
    std::vector<Line> lines_;
    std::vector<PlacedGlyph> glyphs_;
    glm::vec2 extent_{0.0f};
};

}  // namespace engine
