/*
 * Lays a string out as glyph quads and paints them, keeping layout apart from painting. Setters
 * that affect glyph positions go through ChangeLayout(), while the outline setters just ask for a
 * new mesh. BuildMesh() compares the recorded settings number, frame version and atlas height with
 * the current ones, calls Lay() if one differs, then emits quads from the stored layout. Lay()
 * works through LayAt(), which picks the font, so font_ is null until the first mesh is built.
 */
#include "engine/ui/text.h"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.h"
#include "engine/text/font.h"

namespace engine {

namespace {
// Canvas units of tolerance, so rounding does not make text that just fills its box count as too
// big.
constexpr float kFitSlack = 0.01f;
}  // namespace

// Layout state is not copied: laidSettings_ at 0 against layoutSettings_ at 1 forces a first
// layout.
Text::Text(const Text& other)
    : Graphic(other),
      text_(other.text_),
      fontSize_(other.fontSize_),
      fontFile_(other.fontFile_),
      alignment_(other.alignment_),
      richText_(other.richText_),
      wrap_(other.wrap_),
      bestFit_(other.bestFit_),
      bestFitMinSize_(other.bestFitMinSize_),
      bestFitMaxSize_(other.bestFitMaxSize_),
      outlineColor_(other.outlineColor_),
      outlineDistance_(other.outlineDistance_) {}

void Text::ChangeLayout() {
    ++layoutSettings_;
    MarkChanged();
}

void Text::SetText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    ChangeLayout();
}

void Text::SetFontSize(int size) {
    size = std::max(size, 1);
    if (size == fontSize_) return;
    fontSize_ = size;
    ChangeLayout();
}

void Text::SetFontFile(std::filesystem::path file) {
    if (file == fontFile_) return;
    fontFile_ = std::move(file);
    ChangeLayout();
}

void Text::SetAlignment(TextAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    ChangeLayout();
}

void Text::SetRichText(bool richText) {
    if (richText == richText_) return;
    richText_ = richText;
    ChangeLayout();
}

void Text::SetWrap(bool wrap) {
    if (wrap == wrap_) return;
    wrap_ = wrap;
    ChangeLayout();
}

void Text::SetBestFit(bool enabled, int minSize, int maxSize) {
    minSize = std::max(minSize, 1);
    // Raised to the minimum, since the clamp in Lay() needs an ordered range.
    maxSize = std::max(maxSize, minSize);
    if (enabled == bestFit_ && minSize == bestFitMinSize_ && maxSize == bestFitMaxSize_) return;
    bestFit_ = enabled;
    bestFitMinSize_ = minSize;
    bestFitMaxSize_ = maxSize;
    ChangeLayout();
}

void Text::SetOutlineColor(const glm::vec4& color) {
    if (color == outlineColor_) return;
    outlineColor_ = color;
    MarkChanged();
}

void Text::SetOutlineDistance(glm::vec2 distance) {
    if (distance == outlineDistance_) return;
    outlineDistance_ = distance;
    MarkChanged();
}

std::shared_ptr<Font> Text::FontAt(int pixelSize) const {
    return fontFile_.empty() ? Font::Default(pixelSize) : Font::Load(fontFile_, pixelSize);
}

glm::vec2 Text::PreferredSize() const {
    return FontAt(fontSize_)->Measure(text_);
}

const Texture* Text::texture() const {
    return font_ ? &font_->atlas() : nullptr;
}

bool Text::MeshOutdated() const {
    // A change in height means the atlas has grown, which moves the texture coordinates stored in
    // the laid glyphs.
    return font_ && font_->atlas().height != laidAtlasHeight_;
}

void Text::LayAt(int size, const LayoutFrame& frame) {
    const int pixelSize =
        std::max(1, static_cast<int>(std::lround(static_cast<float>(size) * frame.canvasScale)));
    font_ = FontAt(pixelSize);
    TextLayoutSettings settings;
    settings.box = frame.rect;
    // Brings font pixels back to canvas units: size 14 at a canvas scale of 1.5 loads 21 pixel
    // glyphs, scaled by 14/21.
    settings.scale = static_cast<float>(size) / static_cast<float>(font_->pixelSize());
    settings.alignment = alignment_;
    settings.wrap = wrap_;
    settings.markup = richText_;
    layout_.Build(*font_, text_, settings);
    shownFontSize_ = size;
}

bool Text::Fits(const Rect& box) const {
    const glm::vec2 extent = layout_.extent();
    // Wrapped lines are already broken to the box width, so height alone decides.
    return (wrap_ || extent.x <= box.width() + kFitSlack) && extent.y <= box.height() + kFitSlack;
}

void Text::Lay(const LayoutFrame& frame) {
    if (!bestFit_) {
        LayAt(fontSize_, frame);
    } else {
        int size = bestFitMaxSize_;
        LayAt(size, frame);
        if (!Fits(frame.rect) && size > bestFitMinSize_) {
            // Glyph runs scale with the size (the height of wrapped text with its square), so one guess
            // lands close and a few steps down finish the search.
            const glm::vec2 extent = layout_.extent();
            // At size 40, unwrapped text of 200 by 40 in a 100 by 50 box has room 0.5 and 1.25, so
            // the guess is 20.
            const glm::vec2 room = frame.rect.size() / glm::max(extent, glm::vec2(1e-3f));
            const float ratio = wrap_ ? std::sqrt(room.y) : std::min(room.x, room.y);
            // The upper bound is size - 1 because the current size is known not to fit; the check
            // above keeps that bound from falling below the minimum.
            size = std::clamp(static_cast<int>(static_cast<float>(size) * ratio), bestFitMinSize_, size - 1);
            LayAt(size, frame);
            while (!Fits(frame.rect) && size > bestFitMinSize_) LayAt(--size, frame);
        }
    }
    laidSettings_ = layoutSettings_;
    laidFrame_ = frame.version;
    // Read last, because laying out may itself add glyphs and grow the atlas.
    laidAtlasHeight_ = font_->atlas().height;
}

void Text::BuildMesh(const LayoutFrame& frame, UiMesh& mesh) {
    if (laidSettings_ != layoutSettings_ || laidFrame_ != frame.version || MeshOutdated()) Lay(frame);
    const glm::vec4& base = color();
    if (outlineDistance_ != glm::vec2(0.0f) && outlineColor_.a > 0.0f) {
        const glm::vec4 outline(glm::vec3(outlineColor_), outlineColor_.a * base.a);
        const glm::vec2 d = outlineDistance_;
        const glm::vec2 offsets[4] = {{d.x, d.y}, {-d.x, d.y}, {d.x, -d.y}, {-d.x, -d.y}};
        // All outlines go in before the glyphs, so one letter's outline does not cover its
        // neighbour.
        for (const PlacedGlyph& glyph : layout_.glyphs()) {
            for (const glm::vec2& offset : offsets) {
                mesh.AddQuad(glyph.min + offset, glyph.max + offset, {glyph.uv.x, glyph.uv.y},
                             {glyph.uv.z, glyph.uv.w}, outline);
            }
        }
    }
    for (const PlacedGlyph& glyph : layout_.glyphs()) {
        // Alphas multiply: a tag's 0.5 on text at 0.5 gives 0.25.
        const glm::vec4 tone =
            glyph.tagged ? glm::vec4(glm::vec3(glyph.color), glyph.color.a * base.a) : base;
        mesh.AddQuad(glyph.min, glyph.max, {glyph.uv.x, glyph.uv.y}, {glyph.uv.z, glyph.uv.w}, tone);
    }
}

}  // namespace engine
