/*
 * Follows text from bytes to coloured quads: decoding UTF-8, stepping over markup, measuring and
 * rasterising glyphs into an atlas, formatting numbers, and finally laying out a Text widget. The
 * earlier tests call each stage directly and need no engine. The widget tests share a fixture with
 * one label, change its settings, and read the result from the draw list that Paint returns.
 * Expected positions are in screen pixels, and each visible glyph makes one quad of four vertices.
 */
#include "engine/ui/text.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/render/texture.h"
#include "engine/text/block_font.h"
#include "engine/text/font.h"
#include "engine/text/rich_text.h"
#include "engine/text/utf8.h"
#include "engine/ui/invariant_format.h"
#include "ui_fixture.h"

namespace engine::testing {
namespace {

TEST(UiUtf8Test, DecodesAndReplacesMalformedSequences) {
    struct Case {
        std::string bytes;
        std::u32string expected;
    };
    // The second case holds a two-, a three- and a four-byte sequence. In the malformed ones each
    // rejected byte gives its own replacement character, so the two overlong bytes yield two and
    // the surrogate's three bytes yield three, and decoding picks up again at the next good byte.
    const Case cases[] = {
        {"Ab", U"Ab"},
        {"\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E4\u20AC\U0001F600"},
        {"\xC3", U"\uFFFD"},                      // truncated
        {"\xC0\xAFx", U"\uFFFD\uFFFDx"},          // overlong
        {"\xED\xA0\x80", U"\uFFFD\uFFFD\uFFFD"},  // a surrogate
        {"\xFFz", U"\uFFFDz"},
    };
    for (const Case& c : cases) {
        std::u32string decoded;
        // The decoder takes the index by reference and moves it on. The loop has no step of its
        // own, so a call that consumed nothing would never end.
        for (size_t i = 0; i < c.bytes.size();) decoded.push_back(DecodeUtf8(c.bytes, i));
        EXPECT_EQ(decoded, c.expected) << c.bytes;
    }
}

TEST(UiRichTextTest, KnownTagsAreSteppedOverAndOthersShown) {
    struct Case {
        const char* markup;
        std::u32string shown;
    };
    // An opening tag with an unknown name or a bad colour is shown as typed. A closing colour tag
    // is swallowed even with no open tag to match, which is why the bad-colour case loses only its
    // ending.
    const Case cases[] = {
        {"<color=#FF0000>red</color>", U"red"},
        {"<b>bold</b> <i>x</i>", U"bold x"},
        {"a<color=#00FF0080>b</color>c", U"abc"},
        {"<color=yellow>y</color>", U"y"},
        {"1 < 2 > 0", U"1 < 2 > 0"},
        {"<color=#GG0000>x</color>", U"<color=#GG0000>x"},
        {"<size=40>big", U"<size=40>big"},
        {"</color>stray", U"stray"},
    };
    for (const Case& c : cases) {
        RichTextCursor cursor(c.markup, true);
        RichCharacter character;
        std::u32string shown;
        while (cursor.Next(character)) shown.push_back(character.codepoint);
        EXPECT_EQ(shown, c.shown) << c.markup;
    }
}

TEST(UiRichTextTest, ColoursNestAndCarryAlpha) {
    // Colours work as a stack: after the inner tag closes, "c" is red again, and after the outer
    // one "d" has no colour at all. That absence is kept apart from white so that the widget's own
    // colour can fill in. The alpha byte 0x80 reads as 128 / 255.
    RichTextCursor cursor("<color=#FF0000>a<color=#00FF0080>b</color>c</color>d", true);
    RichCharacter character;
    std::vector<RichCharacter> read;
    while (cursor.Next(character)) read.push_back(character);
    ASSERT_EQ(read.size(), 4u);
    EXPECT_EQ(read[0].color, glm::vec4(1, 0, 0, 1));
    EXPECT_EQ(read[1].color, glm::vec4(0, 1, 0, 128.0f / 255.0f));
    EXPECT_EQ(read[2].color, glm::vec4(1, 0, 0, 1));
    EXPECT_FALSE(read[3].color.has_value());

    // With markup switched off, all the tag characters count: 3 + 1 + 4 = 8.
    RichTextCursor plain("<b>x</b>", false);
    int count = 0;
    while (plain.Next(character)) ++count;
    EXPECT_EQ(count, 8);
}

TEST(UiFontTest, MeasuringFollowsTheTextAndIgnoresTags) {
    const std::shared_ptr<Font> font = Font::Default(32);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->pixelSize(), 32);
    // Compares the shared pointers, so it has to be the same Font object and not merely an equal
    // one.
    EXPECT_EQ(Font::Default(32), font);  // cached per size

    const glm::vec2 short_ = font->Measure("Run");
    const glm::vec2 wide = font->Measure("Run faster");
    EXPECT_GT(short_.x, 0.0f);
    EXPECT_GT(wide.x, short_.x);
    EXPECT_FLOAT_EQ(short_.y, font->lineHeight());
    // Bold and italic tags add no width, so the marked-up text measures exactly like the plain
    // one.
    EXPECT_EQ(font->Measure("<color=#FF8800>Run</color> <b>faster</b>"), wide);
    // The width is that of the widest line, and the height is one line height per line.
    const glm::vec2 twoLines = font->Measure("Run\nRun faster");
    EXPECT_FLOAT_EQ(twoLines.x, wide.x);
    EXPECT_FLOAT_EQ(twoLines.y, 2 * font->lineHeight());
    // Twice the size should be about twice as wide. The factor 1.8 leaves room for advances that
    // do not scale exactly.
    EXPECT_GT(Font::Default(64)->Measure("Run").x, short_.x * 1.8f);
}

TEST(UiFontTest, GlyphsLandInTheAtlasAndTheAtlasGrowsAsNeeded) {
    const std::shared_ptr<Font> font = Font::Default(57);
    const Texture& atlas = font->atlas();
    // Read before the first GetGlyph, because adding the glyph's pixels is what must raise the
    // version. The check needs a size whose atlas does not hold this letter yet.
    const uint32_t version = atlas.version;
    const Glyph& a = font->GetGlyph(U'A');
    EXPECT_GT(a.size.x, 0.0f);
    EXPECT_GT(a.advance, a.size.x * 0.8f);
    EXPECT_GT(atlas.version, version);
    // Coverage sits inside the glyph's rectangle and the colour is white.
    const int x = static_cast<int>((a.uv.x + a.uv.z) * 0.5f * atlas.width);
    const int y = static_cast<int>(a.uv.y * atlas.height + 1);
    // Rows follow one another with four bytes per pixel, hence (y * width + x) * 4.
    const uint8_t* pixel = &atlas.pixels[(static_cast<size_t>(y) * atlas.width + x) * 4];
    EXPECT_EQ(pixel[0], 255);

    const int height = atlas.height;
    // 256 further glyphs are more than the initial atlas can hold, which forces it to grow.
    for (char32_t c = 0x400; c < 0x500; ++c) font->GetGlyph(c);  // Cyrillic
    EXPECT_GT(atlas.height, height);
    // Fetched again because growing changes the texture coordinates: the same pixel row is a
    // smaller fraction of a taller image.
    const Glyph& again = font->GetGlyph(U'A');
    EXPECT_LT(again.uv.w, 0.5f);  // same pixels, coordinates rescaled to the taller atlas
    EXPECT_GT(font->GetGlyph(U'\u0416').size.x, 0.0f);
    EXPECT_EQ(font->GetGlyph(U' ').size.x, 0.0f);
}

TEST(UiFontTest, AMissingFileFallsBackToTheDefaultFont) {
    const std::shared_ptr<Font> fallback = Font::Load("/nonexistent/nothing-here.ttf", 24);
    ASSERT_NE(fallback, nullptr);
    // Equal measurements show that the default font of the requested size was used, and not just
    // any font.
    EXPECT_EQ(fallback->Measure("Score 120"), Font::Default(24)->Measure("Score 120"));
}

TEST(UiFontTest, TheBlockFontStandsInWithoutAnyFile) {
    const std::shared_ptr<Font> font = CreateBlockFont(28);
    const glm::vec2 digits = font->Measure("120");
    EXPECT_GT(digits.x, 0.0f);
    EXPECT_GT(font->Measure("1200").x, digits.x);
    EXPECT_GT(font->GetGlyph(U'8').size.y, 0.0f);
    // Upper and lower case give the same glyph size in this font.
    EXPECT_EQ(font->GetGlyph(U'a').size, font->GetGlyph(U'A').size);
    EXPECT_EQ(font->GetGlyph(U' ').size.x, 0.0f);
    EXPECT_GT(font->GetGlyph(U'\u4E2D').size.x, 0.0f);  // a solid block for what it cannot draw
}

TEST(UiInvariantFormatTest, PointDecimalsAndNoGrouping) {
    struct Case {
        double value;
        int decimals;
        const char* expected;
    };
    // Exact ties go to the even digit: 0.5 gives 0, 1.5 gives 2 and -2.25 gives -2.2. A value that
    // rounds to zero loses its minus sign, and a negative number of decimals counts as none.
    const Case cases[] = {
        {1234567.891, 2, "1234567.89"},
        {0.5, 0, "0"},
        {1.5, 0, "2"},
        {-2.25, 1, "-2.2"},
        {-0.04, 1, "0.0"},
        {3, 3, "3.000"},
        {12.345, -1, "12"},
    };
    for (const Case& c : cases) EXPECT_EQ(FormatInvariant(c.value, c.decimals), c.expected) << c.value;
}

// A 300 x 100 text box centred on the 540 x 960 canvas: (120, 430) to (420, 530).
class UiTextTest : public UiTest {
protected:
    // The base class is built first, so the engine and the interface service exist before the
    // canvas is made. The member is only a reference; the Text belongs to its game object.
    UiTextTest() : text(MakeWidget(MakeCanvas(), "Label", {0, 0}, {300, 100}).AddComponent<Text>()) {
        text.SetFontSize(24);
    }

    // Gathers the distinct vertex colours. They are compared exactly, so even a tiny difference
    // counts as another colour.
    std::set<std::tuple<float, float, float, float>> Colours() {
        std::set<std::tuple<float, float, float, float>> colours;
        for (const Vertex2D& vertex : Paint().vertices) {
            colours.insert({vertex.color.r, vertex.color.g, vertex.color.b, vertex.color.a});
        }
        return colours;
    }

    Text& text;
};

TEST_F(UiTextTest, RichTextColoursItsVertices) {
    text.SetText("Hi <color=#FF0000>red</color> <color=#00FF0080>half</color>");
    text.SetColor({1, 1, 1, 0.5f});
    const auto colours = Colours();
    EXPECT_EQ(colours.size(), 3u);
    EXPECT_TRUE(colours.count({1.0f, 1.0f, 1.0f, 0.5f}));
    EXPECT_TRUE(colours.count({1.0f, 0.0f, 0.0f, 0.5f}));  // the text's alpha still applies
    // The tag's alpha is multiplied by the text's: 128 / 255 * 0.5 is about 0.25.
    EXPECT_TRUE(colours.count({0.0f, 1.0f, 0.0f, 128.0f / 255.0f * 0.5f}));
    // "Hi", "red" and "half" have 2 + 3 + 4 = 9 visible characters; the spaces and tags make no
    // quads.
    EXPECT_EQ(Paint().vertices.size(), 4u * 9u);  // one quad per visible character

    text.SetRichText(false);
    EXPECT_EQ(Colours().size(), 1u);
}

TEST_F(UiTextTest, AlignmentPlacesTheLinesInTheBox) {
    text.SetText("Go");
    struct Case {
        TextAlignment alignment;
        int column, row;  // 0 left / top, 1 centre, 2 right / bottom
    };
    const Case cases[] = {{TextAlignment::kUpperLeft, 0, 0},
                          {TextAlignment::kMiddleCenter, 1, 1},
                          {TextAlignment::kLowerRight, 2, 2}};
    const float boxX[3] = {120, 270, 420};
    // Row 0 is the top of the box and y grows upwards, so the values fall from 530 to 430.
    const float boxY[3] = {530, 480, 430};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        text.SetAlignment(c.alignment);
        // Starts inverted so that the first vertex replaces both bounds. If nothing were drawn,
        // the bounds would stay far off and the checks below would fail.
        glm::vec2 min(1e9f), max(-1e9f);
        for (const Vertex2D& vertex : Paint().vertices) {
            min = glm::min(min, vertex.position);
            max = glm::max(max, vertex.position);
        }
        const float inkX[3] = {min.x, (min.x + max.x) * 0.5f, max.x};
        const float inkY[3] = {max.y, (min.y + max.y) * 0.5f, min.y};
        // Within the side bearings horizontally, and the gap between the ink and the line box vertically.
        EXPECT_NEAR(inkX[c.column], boxX[c.column], 4);
        EXPECT_NEAR(inkY[c.row], boxY[c.row], 8);
    }
}

TEST_F(UiTextTest, WrappingKeepsLinesInsideTheWidth) {
    text.SetText("tap to jump over every gap in the road");
    text.SetAlignment(TextAlignment::kUpperLeft);
    const float unwrapped = text.PreferredSize().x;
    // Without this the text might fit on one line anyway and the wrapping checks would prove
    // nothing.
    ASSERT_GT(unwrapped, 300);
    text.SetWrap(true);
    float maxX = 0.0f;
    std::set<float> baselines;
    const DrawList2D list = Paint();
    for (size_t i = 0; i < list.vertices.size(); i += 4) {
        // Vertex i + 2 of each quad supplies the right-hand edge.
        maxX = std::max(maxX, list.vertices[i + 2].position.x);
        // Heights are put into steps of 10 pixels, so 508 and 512 both count as 51 and small
        // differences do not pass for new lines.
        baselines.insert(std::round(list.vertices[i].position.y / 10));
    }
    // The box ends at x = 420; half a pixel is allowed for rounding.
    EXPECT_LE(maxX, 420.5f);
    EXPECT_GE(baselines.size(), 2u);

    // A word longer than the box is broken inside.
    text.SetText("Supercalifragilisticexpialidocious");
    maxX = 0.0f;
    for (const Vertex2D& vertex : Paint().vertices) maxX = std::max(maxX, vertex.position.x);
    EXPECT_LE(maxX, 420.5f);
}

TEST_F(UiTextTest, BestFitPicksTheLargestSizeThatFits) {
    text.SetText("Highest score 9999");
    text.SetBestFit(true, 8, 80);
    Paint();
    const int chosen = text.shownFontSize();
    EXPECT_LT(chosen, 80);
    EXPECT_GT(chosen, 8);
    // The canvas scale is 1, so the chosen size is also the pixel size and the font can be
    // measured directly. The chosen size fits the width of 300 and the next one up does not, which
    // makes it the largest.
    const glm::vec2 fitted = Font::Default(chosen)->Measure(text.text());
    EXPECT_LE(fitted.x, 300.5f);
    EXPECT_GT(Font::Default(chosen + 1)->Measure(text.text()).x, 300.0f);

    // A single letter fits at any size in the range, so the upper limit decides.
    text.SetText("x");
    Paint();
    EXPECT_EQ(text.shownFontSize(), 80);
}

TEST_F(UiTextTest, OutlineDrawsUnderTheGlyphs) {
    text.SetText("A");
    text.SetOutlineColor({0, 0, 0, 1});
    text.SetOutlineDistance({2, -2});
    const DrawList2D list = Paint();
    // Four shifted copies of the glyph come first and the glyph itself last, so that it covers
    // them: five quads, 20 vertices, with the glyph's own starting at index 16.
    ASSERT_EQ(list.vertices.size(), 5u * 4u);
    EXPECT_EQ(list.vertices.front().color, glm::vec4(0, 0, 0, 1));
    EXPECT_EQ(list.vertices.back().color, glm::vec4(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(list.vertices[0].position.x - list.vertices[16].position.x, 2.0f);
}

TEST_F(UiTextTest, GlyphsAreRasterisedAtTheirSizeOnScreen) {
    GameObject& canvas = MakeCanvas({1080, 1920});
    Text& label = MakeWidget(canvas, "Scaled", {0, 0}, {600, 200}).AddComponent<Text>();
    label.SetFontSize(60);
    label.SetText("Go");
    const DrawList2D list = Paint();
    ASSERT_FALSE(list.commands.empty());
    // 60 units at scale 540 / 1080 = 0.5 are 30 pixels. Comparing addresses works because fonts
    // are cached per size. The label is the last thing drawn, so its command is at the back.
    EXPECT_EQ(list.commands.back().texture, &Font::Default(30)->atlas());
}

TEST_F(UiTextTest, ChangingOnlyTheColourKeepsTheLayout) {
    text.SetText("Score 10");
    const DrawList2D before = Paint();
    text.SetColor({1, 0.5f, 0, 1});
    text.SetText("Score 10");  // the same text again, as an Update that sets it every frame does
    const DrawList2D after = Paint();
    ASSERT_EQ(before.vertices.size(), after.vertices.size());
    for (size_t i = 0; i < after.vertices.size(); ++i) {
        // Exact equality is intended: a colour change must not shift any vertex, not even by a
        // rounding error.
        EXPECT_EQ(after.vertices[i].position, before.vertices[i].position);
        EXPECT_EQ(after.vertices[i].color, glm::vec4(1, 0.5f, 0, 1));
    }
}

}  // namespace
}  // namespace engine::testing
