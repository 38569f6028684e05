/*
 * Checks rolling a label from one text to another, first by composing strings for a given number
 * of turned characters, then through running tweens. RollLabel records each write in the label, so
 * the tween tests can look at the frames in between as well as the final text. Step advances the
 * engine 60 frames to the second.
 */
#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "engine/tween/text_roller.h"
#include "tween_fixture.h"

namespace engine::testing {
namespace {

// Drops the tags, leaving what a reader sees.
std::string Visible(const std::string& text) {
    // The '>' is tested after the push, so the bracket that closes a tag is dropped with it. A
    // lone '<' would hide the text after it, so this suits only strings whose '<' opens a tag.
    std::string visible;
    bool inTag = false;
    for (const char c : text) {
        if (c == '<') inTag = true;
        if (!inTag) visible.push_back(c);
        if (c == '>') inTag = false;
    }
    return visible;
}

bool AllDigits(const std::string& text) {
    // The cast matters because std::isdigit is undefined for negative values, which a plain char
    // can hold. An empty string passes.
    for (const char c : text) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return false;
    }
    return true;
}

TEST(TweenTextRollCompose, TurnsVisibleCharactersLeftToRightAndKeepsTagsWhole) {
    std::string out;
    // One character turned: X stands in for a, the old b still fills the second place inside the
    // tags, and cdef follows. With 4 turned, c and d are gone too, although the new text has only
    // two characters.
    ComposeTextRoll("abcdef", "<b>XY</b>", 1, false, 0, out);
    EXPECT_EQ(out, "<b>Xb</b>cdef");
    ComposeTextRoll("abcdef", "<b>XY</b>", 4, false, 0, out);
    EXPECT_EQ(out, "<b>XY</b>ef");
    ComposeTextRoll("abcdef", "<b>XY</b>", 6, false, 0, out);
    EXPECT_EQ(out, "<b>XY</b>");

    // Scrambling: unturned characters are digits, spaces stay, the tags are untouched.
    ComposeTextRoll("0", "<color=#FF0000>12 345</color>", 2, true, 7, out);
    ASSERT_EQ(out.size(), std::string("<color=#FF0000>12 345</color>").size());
    // The opening tag takes 15 characters, so "12 " ends at 18 and the three unturned digits end
    // at 21.
    EXPECT_EQ(out.substr(0, 18), "<color=#FF0000>12 ");
    EXPECT_TRUE(AllDigits(out.substr(18, 3))) << out;
    EXPECT_EQ(out.substr(21), "</color>");
}

TEST(TweenTextRollCompose, CountsCharactersNotBytesAndNotTags) {
    EXPECT_EQ(CountVisibleCharacters("h\xC3\xA9llo"), 5u);           // é is two bytes
    EXPECT_EQ(CountVisibleCharacters("<size=40>a < b</size>"), 5u);  // a lone '<' is text
    EXPECT_EQ(CountVisibleCharacters("<b></b>"), 0u);
    std::string out;
    ComposeTextRoll("abc", "\xC3\xA9\xC3\xA9", 1, false, 0, out);
    EXPECT_EQ(out,
              "\xC3\xA9"
              "bc");
}

struct Label : Component {
    std::string text = "0";
    std::vector<std::string> shown;
};

// Rolls the label's text, keeping every text written.
Tween RollLabel(Label& label, std::string to, float duration, bool scramble = false) {
    return Tweens::TextRoll(
        label, [&label] { return label.text; },
        [&label](const std::string& text) {
            label.text = text;
            label.shown.push_back(text);
        },
        std::move(to), duration, scramble);
}

using TweenTextRollTest = TweenTest;

TEST_F(TweenTextRollTest, RollsWithScrambledDigitsAndEndsExactlyOnTheTarget) {
    Label& label = object.AddComponent<Label>();
    const std::string target = "<color=#FF0000>1250</color> coins";
    int completed = 0;
    RollLabel(label, target, 0.5f, true).OnComplete([&] { ++completed; });
    Step(40);
    EXPECT_EQ(label.text, target);
    EXPECT_EQ(completed, 1);
    ASSERT_GT(label.shown.size(), 10u);
    bool scrambled = false;
    for (const std::string& text : label.shown) {
        ASSERT_EQ(text.rfind("<color=#FF0000>", 0), 0u) << text;
        const size_t close = text.find("</color>");
        ASSERT_NE(close, std::string::npos) << text;
        EXPECT_TRUE(AllDigits(text.substr(15, close - 15))) << text;
        EXPECT_EQ(Visible(text).size(), Visible(target).size()) << text;
        scrambled = scrambled || Visible(text) != Visible(target);
    }
    EXPECT_TRUE(scrambled);
}

TEST_F(TweenTextRollTest, PlainRollOnlyWritesWhenACharacterTurns) {
    Label& label = object.AddComponent<Label>();
    label.text = "old";
    RollLabel(label, "new!", 1.0f).SetEase(Ease::Linear);
    Step(70);
    // Four characters over 60 frames give five texts, from none turned to all four; the frames in
    // between write nothing.
    EXPECT_EQ(label.shown, (std::vector<std::string>{"old", "nld", "ned", "new", "new!"}));
}

// Rollers are reused from ended rolls: a new roll must keep nothing of the old one, and an ended roll must
// let go of what its callbacks hold.
TEST_F(TweenTextRollTest, ARollAfterAnEndedOneStartsFreshAndTheEndedOneLetsGoOfItsCallbacks) {
    Label& label = object.AddComponent<Label>();
    auto held = std::make_shared<int>(0);
    // The getter holds a copy of the shared pointer, so the count is back at 1 only once the roll
    // drops it. This setter leaves label.shown alone, which keeps the later list to the second
    // roll's writes.
    Tweens::TextRoll(
        label, [&label, held] { return label.text; },
        [&label](const std::string& text) { label.text = text; }, "<b>98765 years</b>", 0.2f, true);
    Step(20);
    EXPECT_EQ(label.text, "<b>98765 years</b>");
    EXPECT_EQ(held.use_count(), 1) << "the ended roll still holds its getter";

    label.text = "old";
    RollLabel(label, "new!", 1.0f).SetEase(Ease::Linear);
    Step(70);
    EXPECT_EQ(label.shown, (std::vector<std::string>{"old", "nld", "ned", "new", "new!"}));
}

}  // namespace
}  // namespace engine::testing
