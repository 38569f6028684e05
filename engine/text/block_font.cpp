/*
 * Draws text from a table of hand-made 3 x 5 patterns, so it needs no font file. CreateBlockFont
 * turns the pixel size into a whole number of pixels per cell, and the metrics handed to FontBase
 * are multiples of that cell. FontBase calls Rasterize the first time a code point is wanted and
 * caches the result, so no bitmap is kept here.
 */
#include "engine/text/block_font.h"

#include <fmt/format.h>

#include <algorithm>
#include <string_view>

#include "engine/text/font_base.h"

namespace engine {

namespace {

constexpr int kColumns = 3;
constexpr int kRows = 5;

struct BlockGlyph {
    char32_t codepoint;
    std::string_view rows;  // kRows rows of kColumns cells, top row first, separated by spaces; '#' inked
};

constexpr BlockGlyph kGlyphs[] = {
    {U'0', "### #.# #.# #.# ###"},  {U'1', ".#. ##. .#. .#. ###"}, {U'2', "### ..# ### #.. ###"},
    {U'3', "### ..# ### ..# ###"},  {U'4', "#.# #.# ### ..# ..#"}, {U'5', "### #.. ### ..# ###"},
    {U'6', "### #.. ### #.# ###"},  {U'7', "### ..# ..# ..# ..#"}, {U'8', "### #.# ### #.# ###"},
    {U'9', "### #.# ### ..# ###"},  {U'A', ".#. #.# ### #.# #.#"}, {U'B', "##. #.# ##. #.# ##."},
    {U'C', ".## #.. #.. #.. .##"},  {U'D', "##. #.# #.# #.# ##."}, {U'E', "### #.. ##. #.. ###"},
    {U'F', "### #.. ##. #.. #.."},  {U'G', ".## #.. #.# #.# .##"}, {U'H', "#.# #.# ### #.# #.#"},
    {U'I', "### .#. .#. .#. ###"},  {U'J', "..# ..# ..# #.# .#."}, {U'K', "#.# #.# ##. #.# #.#"},
    {U'L', "#.. #.. #.. #.. ###"},  {U'M', "#.# ### ### #.# #.#"}, {U'N', "##. #.# #.# #.# #.#"},
    {U'O', ".#. #.# #.# #.# .#."},  {U'P', "##. #.# ##. #.. #.."}, {U'Q', ".#. #.# #.# ##. .##"},
    {U'R', "##. #.# ##. #.# #.#"},  {U'S', ".## #.. .#. ..# ##."}, {U'T', "### .#. .#. .#. .#."},
    {U'U', "#.# #.# #.# #.# ###"},  {U'V', "#.# #.# #.# #.# .#."}, {U'W', "#.# #.# ### ### #.#"},
    {U'X', "#.# #.# .#. #.# #.#"},  {U'Y', "#.# #.# .#. .#. .#."}, {U'Z', "### ..# .#. #.. ###"},
    {U'.', "... ... ... ... .#."},  {U',', "... ... ... .#. #.."}, {U':', "... .#. ... .#. ..."},
    {U'!', ".#. .#. .#. ... .#."},  {U'?', "### ..# .#. ... .#."}, {U'-', "... ... ### ... ..."},
    {U'+', "... .#. ### .#. ..."},  {U'/', "..# ..# .#. #.. #.."}, {U'%', "#.# ..# .#. #.. #.#"},
    {U'\'', ".#. .#. ... ... ..."},
};

// Rasterize indexes a pattern without checking its length, so a wrong one must stop the build: 5
// rows of 3 cells plus 4 separators make 19 characters.
constexpr bool AllGlyphsWellFormed() {
    for (const BlockGlyph& glyph : kGlyphs) {
        if (glyph.rows.size() != kRows * (kColumns + 1) - 1) return false;
    }
    return true;
}
static_assert(AllGlyphsWellFormed(), "every block glyph has kRows rows of kColumns cells");

class BlockFont final : public FontBase {
public:
    // The base is built before cell_, so the metrics use the static CellSize instead of the
    // member. At 24 px a cell is 24 / 7 = 3 pixels, giving ascent 18, descent -3 and line height
    // 24.
    explicit BlockFont(int pixelSize)
        : FontBase(pixelSize, CellSize(pixelSize) * (kRows + 1.0f), -CellSize(pixelSize),
                   CellSize(pixelSize) * (kRows + 3.0f), fmt::format("block font {}px", pixelSize)),
          cell_(static_cast<int>(CellSize(pixelSize))) {}

protected:
    void Rasterize(char32_t codepoint, Bitmap& out) override {
        out.advance = static_cast<float>(cell_ * (kColumns + 1));
        // The advance is already set, so a blank moves the pen without taking room in the atlas.
        if (codepoint == U' ' || codepoint == U'\t') return;
        if (codepoint >= U'a' && codepoint <= U'z') codepoint -= U'a' - U'A';
        std::string_view rows = "### ### ### ### ###";
        for (const BlockGlyph& glyph : kGlyphs) {
            if (glyph.codepoint == codepoint) rows = glyph.rows;
        }
        out.width = kColumns * cell_;
        out.height = kRows * cell_;
        out.bearing = glm::vec2(0.0f);
        out.coverage.assign(static_cast<size_t>(out.width) * out.height, 0);
        for (int y = 0; y < out.height; ++y) {
            for (int x = 0; x < out.width; ++x) {
                // Whole-number division maps a pixel to its cell, and the stride of 4 steps over
                // the separator. With 3-pixel cells, x = 4 and y = 7 lie in column 1 of row 2, so
                // character 2 * 4 + 1 = 9 decides.
                if (rows[static_cast<size_t>(y / cell_) * (kColumns + 1) + x / cell_] == '#') {
                    out.coverage[static_cast<size_t>(y) * out.width + x] = 255;
                }
            }
        }
    }

private:
    // Below 7 px the division gives 0; without the lower bound glyphs would have no pixels and no
    // advance.
    static float CellSize(int pixelSize) { return static_cast<float>(std::max(1, pixelSize / (kRows + 2))); }

    int cell_;
};

}  // namespace

std::shared_ptr<Font> CreateBlockFont(int pixelSize) {
    return std::make_shared<BlockFont>(std::max(pixelSize, 1));
}

}  // namespace engine
