#pragma once

#include <cstdint>
#include <glm/ext/vector_int4.hpp>
#include <optional>
#include <string>

#include "engine/render/texture.h"

namespace engine {

// Packs glyph bitmaps into rows of one texture (white, coverage in alpha). When a glyph no longer
// fits, the texture doubles in height: the pixels already placed keep their rows, but every normalised
// coordinate changes, which `height()` tells the owner.
class GlyphAtlas {
public:
    GlyphAtlas(int width, int height, std::string name);

    // Copies coverage (rows top to bottom) and returns the pixel rectangle it landed in (x, y from the
    // bottom, width, height), or nothing once the atlas is at its largest.
    std::optional<glm::ivec4> Insert(const uint8_t* coverage, int width, int height, int pitch);

    Texture& texture() { return texture_; }
    const Texture& texture() const { return texture_; }
    int width() const { return texture_.width; }
    int height() const { return texture_.height; }

    static constexpr int kMaxHeight = 8192;

private:
    void Grow();

    static constexpr int kGap = 1;  // keeps neighbours out of linear filtering
    Texture texture_;
    int shelfY_ = kGap;
    int shelfHeight_ = 0;
    int cursorX_ = kGap;
};

}  // namespace engine
