/*
 * Splits rich text into tags and UTF-8 characters and mixes an old and a new text position by
 * position. A roll goes through Set, Begin and then Show: Begin reads the old text and counts the
 * positions, Show turns progress into a number of revealed positions, and ComposeTextRoll writes
 * the mix into a buffer for the setter. Tags take up no position, and those of the old text are
 * left out.
 */
#include "engine/tween/text_roller.h"

#include <algorithm>

#include "engine/tween/tween_shapes.h"

namespace engine {

namespace {

// text is a view into the string given to NextToken and is valid only as long as that string.
struct Token {
    std::string_view text;
    bool tag = false;
};

size_t CodePointLength(unsigned char lead) {
    if ((lead & 0xE0U) == 0xC0U) return 2;
    if ((lead & 0xF0U) == 0xE0U) return 3;
    if ((lead & 0xF8U) == 0xF0U) return 4;
    return 1;  // ASCII, or a stray byte taken on its own
}

// A tag runs from '<' to the next '>' with no '<' between; a lone '<' is a visible character.
bool NextToken(std::string_view text, size_t& position, Token& token) {
    if (position >= text.size()) return false;
    if (text[position] == '<') {
        const size_t close = text.find_first_of("<>", position + 1);
        if (close != std::string_view::npos && text[close] == '>') {
            token = {text.substr(position, close + 1 - position), true};
            position = close + 1;
            return true;
        }
    }
    // A character cut off by the end of the text takes just the bytes left, so position stays
    // within the text.
    const size_t length =
        std::min(CodePointLength(static_cast<unsigned char>(text[position])), text.size() - position);
    token = {text.substr(position, length), false};
    position += length;
    return true;
}

// Returns an empty view only at the end of the text, as a token holds at least one byte; the loops
// below stop on that.
std::string_view NextVisible(std::string_view text, size_t& position) {
    Token token;
    while (NextToken(text, position, token)) {
        if (!token.tag) return token.text;
    }
    return {};
}

bool IsSpace(std::string_view character) {
    return character.size() == 1 && (character[0] == ' ' || character[0] == '\t' || character[0] == '\n');
}

}  // namespace

size_t CountVisibleCharacters(std::string_view richText) {
    size_t count = 0;
    size_t position = 0;
    while (!NextVisible(richText, position).empty()) ++count;
    return count;
}

void ComposeTextRoll(std::string_view from, std::string_view to, size_t revealed, bool scramble,
                     uint32_t seed, std::string& out) {
    // from and to must not view out, which is emptied before they are read.
    out.clear();
    size_t fromPosition = 0;
    size_t toPosition = 0;
    size_t index = 0;
    Token token;
    while (NextToken(to, toPosition, token)) {
        if (token.tag) {
            out.append(token.text);
            continue;
        }
        // Consumed even when the new character is shown, to keep both texts at the same position.
        const std::string_view old = NextVisible(from, fromPosition);
        if (index < revealed || (scramble && IsSpace(token.text))) {
            out.append(token.text);
        } else if (scramble) {
            out.push_back(static_cast<char>('0' + MixBits(seed + static_cast<uint32_t>(index)) % 10));
        } else {
            out.append(old);
        }
        ++index;
    }
    if (scramble) return;
    // The old text's tail: rolling "abcd" to "xy" gives "xbcd" with 1 revealed and "xyd" with 3.
    for (std::string_view old = NextVisible(from, fromPosition); !old.empty();
         old = NextVisible(from, fromPosition)) {
        if (index++ >= revealed) out.append(old);
    }
}

void TextRoller::Set(std::function<std::string()> getter, std::function<void(const std::string&)> setter,
                     std::string_view to, bool scramble) {
    getter_ = std::move(getter);
    setter_ = std::move(setter);
    to_.assign(to);
    scramble_ = scramble;
    lastRevealed_ = 0;
    rolls_ = 0;
    shownOnce_ = false;
}

void TextRoller::Clear() {
    getter_ = nullptr;
    setter_ = nullptr;
}

void TextRoller::Begin() {
    if (getter_) {
        from_.assign(getter_());
    } else {
        from_.clear();
    }
    positions_ = std::max(CountVisibleCharacters(from_), CountVisibleCharacters(to_));
    // Room for the longest text a roll can show, so steps never grow the buffer.
    shown_.reserve(from_.size() + to_.size());
    shownOnce_ = false;
}

void TextRoller::Show(float progress, uint32_t seed) {
    const float clamped = std::clamp(progress, 0.0f, 1.0f);
    // Rounds down: of 10 positions, progress 0.35 reveals 3 and 0.99 reveals 9.
    const size_t revealed =
        clamped >= 1.0f ? positions_ : static_cast<size_t>(clamped * static_cast<float>(positions_));
    // Unscrambled text only changes when another character turns.
    if (!scramble_ && shownOnce_ && revealed == lastRevealed_) return;
    lastRevealed_ = revealed;
    shownOnce_ = true;
    // Scrambling is off once every position is revealed, which leaves exactly the new text. The
    // roll count alters the seed on each write, so the digits can change between steps.
    ComposeTextRoll(from_, to_, revealed, scramble_ && revealed < positions_, seed ^ MixBits(++rolls_),
                    shown_);
    if (setter_) setter_(shown_);
}

}  // namespace engine
