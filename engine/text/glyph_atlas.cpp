/*
 * Packs bitmaps left to right on shelves stacked upwards from the bottom of the texture. Insert
 * opens a new shelf when the current one has no room to the right, grows the texture when there is
 * none above, then copies the coverage into alpha. New glyphs go to the topmost shelf, so it can
 * still become taller.
 */
#include "engine/text/glyph_atlas.h"

#include <algorithm>

namespace engine {

namespace {
// Transparent texels are white too, so filtering at a glyph's edge does not blend in a dark
// colour.
void FillWhiteTransparent(std::vector<uint8_t>& pixels, size_t from) {
    for (size_t i = from; i < pixels.size(); i += 4) {
        pixels[i] = pixels[i + 1] = pixels[i + 2] = 255;
        pixels[i + 3] = 0;
    }
}
}  // namespace

GlyphAtlas::GlyphAtlas(int width, int height, std::string name) : texture_(width, height, std::move(name)) {
    FillWhiteTransparent(texture_.pixels, 0);
}

std::optional<glm::ivec4> GlyphAtlas::Insert(const uint8_t* coverage, int width, int height, int pitch) {
    if (width + 2 * kGap > texture_.width) return std::nullopt;
    // In a 256-pixel atlas with the cursor at 240, a width of 15 still fits and 16 starts a new
    // shelf.
    if (cursorX_ + width + kGap > texture_.width) {
        shelfY_ += shelfHeight_ + kGap;
        shelfHeight_ = 0;
        cursorX_ = kGap;
    }
    while (shelfY_ + height + kGap > texture_.height) {
        if (texture_.height * 2 > kMaxHeight) return std::nullopt;
        Grow();
    }
    const glm::ivec4 rect{cursorX_, shelfY_, width, height};
    for (int row = 0; row < height; ++row) {
        const uint8_t* source = coverage + static_cast<ptrdiff_t>(row) * pitch;
        // Flips the rows: with shelfY_ 1 and height 15, source row 0 goes to atlas row 15 and row
        // 14 to row 1.
        const int atlasRow = shelfY_ + height - 1 - row;
        uint8_t* target =
            texture_.pixels.data() + (static_cast<size_t>(atlasRow) * texture_.width + cursorX_) * 4;
        for (int column = 0; column < width; ++column) target[column * 4 + 3] = source[column];
    }
    cursorX_ += width + kGap;
    shelfHeight_ = std::max(shelfHeight_, height);
    texture_.MarkChanged();
    return rect;
}

void GlyphAtlas::Grow() {
    // Rows run bottom to top, so doubling the height only appends rows above the ones in use.
    const size_t used = texture_.pixels.size();
    texture_.height *= 2;
    texture_.pixels.resize(used * 2);
    FillWhiteTransparent(texture_.pixels, used);
}

}  // namespace engine
