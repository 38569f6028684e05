#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/text/font.h"
#include "engine/text/glyph_atlas.h"

namespace engine {

// What the font kinds share: the glyph cache, atlas packing and measuring. A kind only rasterises one
// glyph at a time into a coverage bitmap.
class FontBase : public Font {
public:
    int pixelSize() const override { return pixelSize_; }
    float ascent() const override { return ascent_; }
    float descent() const override { return descent_; }
    float lineHeight() const override { return lineHeight_; }
    const Glyph& GetGlyph(char32_t codepoint) override;
    const Texture& atlas() const override { return atlas_.texture(); }
    glm::vec2 Measure(std::string_view utf8) override;

protected:
    struct Bitmap {
        std::vector<uint8_t> coverage;  // rows top to bottom, `width` bytes each
        int width = 0;
        int height = 0;
        glm::vec2 bearing{0.0f};
        float advance = 0.0f;
    };

    FontBase(int pixelSize, float ascent, float descent, float lineHeight, std::string atlasName);
    // Fills `out` (already cleared) for one code point; a blank glyph leaves the bitmap empty.
    virtual void Rasterize(char32_t codepoint, Bitmap& out) = 0;

private:
    struct Entry {
        Glyph glyph;
        glm::ivec4 rect{0};  // in the atlas, pixels
    };

    Entry& Add(char32_t codepoint, Entry& entry);
    void UpdateUv(Entry& entry) const;

    int pixelSize_;
    float ascent_;
    float descent_;
    float lineHeight_;
    GlyphAtlas atlas_;
    int uvHeight_;  // the atlas height the stored coordinates were computed for
    std::array<Entry, 128> ascii_{};
    std::bitset<128> asciiReady_;
    std::unordered_map<char32_t, Entry> others_;
    Bitmap scratch_;
    bool atlasFullReported_ = false;
};

}  // namespace engine
