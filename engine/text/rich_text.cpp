/*
 * Splits marked-up text into characters with colours. Next tries SkipTag at a '<'; SkipTag either
 * moves index_ past a known tag and updates the colour stack, or returns false with the cursor
 * untouched, so that Next hands out the '<' as a plain character. ParseTagColor reads a tag's
 * value, and a value it rejects turns the tag into plain text. The cursor keeps a view, so the
 * text must outlive it.
 */
#include "engine/text/rich_text.h"

#include "engine/text/utf8.h"

namespace engine {

namespace {

constexpr size_t kLongestTag = 24;

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct NamedColor {
    std::string_view name;
    glm::vec4 color;
};

constexpr NamedColor kNamedColors[] = {
    {"white", {1, 1, 1, 1}},         {"black", {0, 0, 0, 1}},         {"red", {1, 0, 0, 1}},
    {"green", {0, 1, 0, 1}},         {"blue", {0, 0, 1, 1}},          {"yellow", {1, 0.92f, 0.016f, 1}},
    {"orange", {1, 0.65f, 0, 1}},    {"cyan", {0, 1, 1, 1}},          {"magenta", {1, 0, 1, 1}},
    {"grey", {0.5f, 0.5f, 0.5f, 1}}, {"gray", {0.5f, 0.5f, 0.5f, 1}},
};

}  // namespace

std::optional<glm::vec4> ParseTagColor(std::string_view value) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    if (!value.empty() && value.front() == '#') {
        const std::string_view hex = value.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        // Starting at 1 leaves alpha opaque when six digits are given. #FF8000 yields red 1, green
        // 128 / 255 = 0.502 and blue 0.
        glm::vec4 color{1.0f};
        for (size_t channel = 0; channel * 2 < hex.size(); ++channel) {
            const int high = HexDigit(hex[channel * 2]);
            const int low = HexDigit(hex[channel * 2 + 1]);
            if (high < 0 || low < 0) return std::nullopt;
            color[static_cast<int>(channel)] = static_cast<float>(high * 16 + low) / 255.0f;
        }
        return color;
    }
    // Names must match exactly, so "Red" is rejected, while hex digits may have either case.
    for (const NamedColor& named : kNamedColors) {
        if (named.name == value) return named.color;
    }
    return std::nullopt;
}

bool RichTextCursor::Next(RichCharacter& out) {
    while (index_ < text_.size()) {
        if (markup_ && text_[index_] == '<' && SkipTag()) continue;
        out.codepoint = DecodeUtf8(text_, index_);
        out.color = depth_ > 0 ? std::optional<glm::vec4>(colors_[depth_ - 1]) : std::nullopt;
        return true;
    }
    return false;
}

bool RichTextCursor::SkipTag() {
    const size_t close = text_.find('>', index_ + 1);
    // The distance from '<' to '>' may be 24, which leaves at most 23 characters between them.
    if (close == std::string_view::npos || close - index_ > kLongestTag) return false;
    const std::string_view tag = text_.substr(index_ + 1, close - index_ - 1);
    if (tag == "b" || tag == "/b" || tag == "i" || tag == "/i") {
        index_ = close + 1;
        return true;
    }
    if (tag == "/color") {
        // Tags close innermost first, so those past the limit go before the stored ones. After
        // nine opening tags depth_ is 8 and overflow_ is 1; the first closing tag clears overflow_
        // and the eighth colour stays. With nothing open, a closing tag is still skipped.
        if (overflow_ > 0) {
            --overflow_;
        } else if (depth_ > 0) {
            --depth_;
        }
        index_ = close + 1;
        return true;
    }
    constexpr std::string_view kColorPrefix = "color=";
    if (tag.substr(0, kColorPrefix.size()) != kColorPrefix) return false;
    const std::optional<glm::vec4> color = ParseTagColor(tag.substr(kColorPrefix.size()));
    if (!color) return false;
    if (depth_ < kMaxDepth) {
        colors_[depth_++] = *color;
    } else {
        ++overflow_;
    }
    index_ = close + 1;
    return true;
}

}  // namespace engine
