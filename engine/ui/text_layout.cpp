#include "engine/ui/text_layout.h"

#include <algorithm>

#include "engine/text/font.h"
#include "engine/text/rich_text.h"

namespace engine {

namespace {
constexpr float kFitSlack = 0.01f;  // canvas units of rounding a line may exceed its box by
}  // namespace

void TextLayout::Build(Font& font, std::string_view text, const TextLayoutSettings& settings) {
    characters_.clear();
    lines_.clear();
    glyphs_.clear();
    extent_ = glm::vec2(0.0f);
    if (text.empty()) return;

    // Every glyph is fetched before any is placed: a glyph added later may grow the atlas and so move
    // the texture coordinates of the ones before it.
    RichTextCursor cursor(text, settings.markup);
    RichCharacter character;
    while (cursor.Next(character)) {
        const float advance =
            character.codepoint == U'\n' ? 0.0f : font.GetGlyph(character.codepoint).advance;
        characters_.push_back({character.codepoint, advance * settings.scale, character.color.has_value(),
                               character.color.value_or(glm::vec4(1.0f))});
    }
    BreakLines(settings);

    const float lineHeight = font.lineHeight() * settings.scale;
    for (const Line& line : lines_) extent_.x = std::max(extent_.x, line.width);
    extent_.y = lineHeight * static_cast<float>(lines_.size());

    const auto anchor = static_cast<int>(settings.alignment);
    const int column = anchor % 3;
    const int row = anchor / 3;
    const Rect& box = settings.box;
    float top = box.max.y;
    if (row == 1) top = box.center().y + extent_.y * 0.5f;
    if (row == 2) top = box.min.y + extent_.y;

    float baseline = top - font.ascent() * settings.scale;
    for (const Line& line : lines_) {
        float pen = box.min.x;
        if (column == 1) pen = box.center().x - line.width * 0.5f;
        if (column == 2) pen = box.max.x - line.width;
        for (size_t i = line.begin; i < line.end; ++i) {
            const Character& placed = characters_[i];
            const Glyph& glyph = font.GetGlyph(placed.codepoint);
            if (glyph.size.x > 0.0f && glyph.size.y > 0.0f) {
                const glm::vec2 min = glm::vec2(pen, baseline) + glyph.bearing * settings.scale;
                glyphs_.push_back(
                    {min, min + glyph.size * settings.scale, glyph.uv, placed.tagged, placed.color});
            }
            pen += placed.advance;
        }
        baseline -= lineHeight;
    }
}

void TextLayout::BreakLines(const TextLayoutSettings& settings) {
    const float limit = settings.box.width() + kFitSlack;
    size_t begin = 0;
    float width = 0.0f;
    size_t lastSpace = characters_.size();  // none
    float widthBeforeSpace = 0.0f;
    float widthThroughSpace = 0.0f;
    for (size_t i = 0; i < characters_.size(); ++i) {
        const Character& character = characters_[i];
        if (character.codepoint == U'\n') {
            lines_.push_back({begin, i, width});
            begin = i + 1;
            width = 0.0f;
            lastSpace = characters_.size();
            continue;
        }
        // Break at the last space if the line has one, else before this character; a word that is still
        // too long after a break at a space is broken too.
        while (settings.wrap && i > begin && character.codepoint != U' ' &&
               width + character.advance > limit) {
            if (lastSpace < characters_.size()) {
                lines_.push_back({begin, lastSpace, widthBeforeSpace});
                begin = lastSpace + 1;
                width -= widthThroughSpace;
                lastSpace = characters_.size();
            } else {
                lines_.push_back({begin, i, width});
                begin = i;
                width = 0.0f;
            }
        }
        if (character.codepoint == U' ') {
            lastSpace = i;
            widthBeforeSpace = width;
            widthThroughSpace = width + character.advance;
        }
        width += character.advance;
    }
    lines_.push_back({begin, characters_.size(), width});
}

}  // namespace engine
