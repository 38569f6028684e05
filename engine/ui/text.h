#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ui/graphic.h"
#include "engine/ui/text_layout.h"

namespace engine {

class Font;

// A label. Glyphs are rasterised at the size they take on screen (the font size times the canvas
// scale), so text stays sharp on any screen. With rich text on, <color=#RRGGBB(AA)>..</color> colours
// parts of it (the text's own alpha still applies) and <b>, <i> are accepted and ignored.
class Text final : public Graphic {
public:
    Text() = default;
    Text(const Text& other);

    const std::string& text() const { return text_; }
    void SetText(std::string_view text);
    int fontSize() const { return fontSize_; }
    void SetFontSize(int size);  // canvas units
    // A TrueType file to use instead of the default font; empty for the default.
    const std::filesystem::path& fontFile() const { return fontFile_; }
    void SetFontFile(std::filesystem::path file);
    TextAlignment alignment() const { return alignment_; }
    void SetAlignment(TextAlignment alignment);
    bool richText() const { return richText_; }
    void SetRichText(bool richText);
    bool wrap() const { return wrap_; }
    void SetWrap(bool wrap);

    // Picks the largest size in [minSize, maxSize] at which the text fits its rectangle (the smallest
    // if none does), in place of the font size.
    bool bestFit() const { return bestFit_; }
    int bestFitMinSize() const { return bestFitMinSize_; }
    int bestFitMaxSize() const { return bestFitMaxSize_; }
    void SetBestFit(bool enabled, int minSize = 10, int maxSize = 40);

    // Drawn under the glyphs, offset diagonally by the distance both ways; a zero distance means none.
    const glm::vec4& outlineColor() const { return outlineColor_; }
    void SetOutlineColor(const glm::vec4& color);
    glm::vec2 outlineDistance() const { return outlineDistance_; }
    void SetOutlineDistance(glm::vec2 distance);

    // The size the text was last laid out at: the font size, or best fit's choice.
    int shownFontSize() const { return shownFontSize_; }
    // Width of the widest line and height of all lines without wrapping, canvas units.
    glm::vec2 PreferredSize() const;

protected:
    void BuildMesh(const LayoutFrame& frame, UiMesh& mesh) override;
    const Texture* texture() const override;
    bool MeshOutdated() const override;

private:
    void ChangeLayout();
    void Lay(const LayoutFrame& frame);
    void LayAt(int size, const LayoutFrame& frame);
    bool Fits(const Rect& box) const;
    std::shared_ptr<Font> FontAt(int pixelSize) const;

    std::string text_;
    int fontSize_ = 14;
    std::filesystem::path fontFile_;
    TextAlignment alignment_ = TextAlignment::kUpperLeft;
    bool richText_ = true;
    bool wrap_ = false;
    bool bestFit_ = false;
    int bestFitMinSize_ = 10;
    int bestFitMaxSize_ = 40;
    glm::vec4 outlineColor_{0.0f, 0.0f, 0.0f, 0.5f};
    glm::vec2 outlineDistance_{0.0f};

    // What the last layout used; a colour change only repaints from it.
    TextLayout layout_;
    std::shared_ptr<Font> font_;
    uint64_t layoutSettings_ = 1;
    uint64_t laidSettings_ = 0;
    uint64_t laidFrame_ = 0;
    int laidAtlasHeight_ = 0;
    int shownFontSize_ = 0;
};

}  // namespace engine
