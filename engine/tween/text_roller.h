#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace engine {

// Rolls a rich text over to a new one: visible characters turn into the new text's from left to right,
// while the new text's tags (<color=#FF0000>, </b>, ...) stay whole the whole time. Characters not yet
// turned show the old text's character at the same place or, when scrambling, a random digit. A text
// is counted in UTF-8 characters, so a multi-byte character never splits.
//
// The tween system keeps finished rollers for the next roll, so their texts keep their capacity and a
// roll in a running game allocates nothing.
class TextRoller {
public:
    void Set(std::function<std::string()> getter, std::function<void(const std::string&)> setter,
             std::string_view to, bool scramble);
    // Drops the callbacks (and what they hold) while the roller waits for its next roll.
    void Clear();

    // Reads the text that the roll starts from.
    void Begin();
    // Writes the text at this progress (0..1); at 1 it is exactly the new text.
    void Show(float progress, uint32_t seed);

private:
    std::function<std::string()> getter_;
    std::function<void(const std::string&)> setter_;
    std::string from_;
    std::string to_;
    std::string shown_;
    size_t positions_ = 0;  // visible characters that turn: the longer of the two texts
    size_t lastRevealed_ = 0;
    uint32_t rolls_ = 0;
    bool scramble_ = false;
    bool shownOnce_ = false;
};

size_t CountVisibleCharacters(std::string_view richText);

// The new text with its first `revealed` visible characters turned; see TextRoller. Positions past the
// end of the new text show the old text's tail until the roll passes them. Writes into out, reusing it.
void ComposeTextRoll(std::string_view from, std::string_view to, size_t revealed, bool scramble,
                     uint32_t seed, std::string& out);

}  // namespace engine
