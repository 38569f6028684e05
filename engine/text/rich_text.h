#pragma once

#include <array>
#include <cstddef>
#include <glm/vec4.hpp>
#include <optional>
#include <string_view>

namespace engine {

struct RichCharacter {
    char32_t codepoint = 0;
    // The colour of the innermost open colour tag; empty outside any tag.
    std::optional<glm::vec4> color;
};

// Steps through UTF-8 text character by character. With markup on, it steps over the tags it knows
// (<color=#RRGGBB>, <color=#RRGGBBAA>, <color=name>, </color>, <b>, </b>, <i>, </i>) and keeps track of
// the colour they set; anything else that looks like a tag is shown as written, so a stray '<' in a
// label never swallows text.
class RichTextCursor {
public:
    RichTextCursor(std::string_view text, bool markup) : text_(text), markup_(markup) {}

    bool Next(RichCharacter& out);

private:
    bool SkipTag();

    static constexpr size_t kMaxDepth = 8;
    std::string_view text_;
    size_t index_ = 0;
    bool markup_;
    std::array<glm::vec4, kMaxDepth> colors_{};
    size_t depth_ = 0;
    size_t overflow_ = 0;  // tags opened past kMaxDepth, so that their closing tags still pair up
};

// "#RRGGBB" or "#RRGGBBAA" (alpha 1 when left out), or one of a few plain colour names.
std::optional<glm::vec4> ParseTagColor(std::string_view value);

}  // namespace engine
