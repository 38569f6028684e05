#pragma once

#include <filesystem>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string_view>

namespace engine {

class Texture;

struct Glyph {
    glm::vec2 size{0.0f};     // pixels
    glm::vec2 bearing{0.0f};  // from the pen position on the baseline to the glyph's bottom-left corner
    float advance = 0.0f;
    glm::vec4 uv{0.0f};  // atlas rectangle: min u, min v, max u, max v
};

// A font at one pixel size with its glyphs packed into one texture (white, coverage in alpha). Glyphs
// are rasterised on first use, so any text can be drawn without a fixed character set.
class Font {
public:
    virtual ~Font() = default;

    // DejaVu Sans Bold found through fontconfig (the packaged path as fallback). Never null: without any
    // font file a built-in block font stands in, after one clear error.
    static std::shared_ptr<Font> Default(int pixelSize);
    static std::shared_ptr<Font> Load(const std::filesystem::path& file, int pixelSize);

    virtual int pixelSize() const = 0;
    virtual float ascent() const = 0;
    virtual float descent() const = 0;
    virtual float lineHeight() const = 0;
    virtual const Glyph& GetGlyph(char32_t codepoint) = 0;
    virtual const Texture& atlas() const = 0;
    // Width of the widest line and total height of UTF-8 text, without rich-text tags.
    virtual glm::vec2 Measure(std::string_view utf8) = 0;
};

}  // namespace engine
