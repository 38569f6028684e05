/*
 * Rasterises glyphs on demand, packs them into one texture and caches where they landed. On a
 * miss, GetGlyph has Add call the subclass's Rasterize into the shared scratch bitmap, insert the
 * result into the atlas and compute its texture coordinates. Those are fractions of the atlas
 * height, so they depend on its current size. Measure goes through GetGlyph, so measuring text
 * also fills the cache.
 */
#include "engine/text/font_base.h"

#include <spdlog/spdlog.h>

#include <algorithm>

#include "engine/text/rich_text.h"

namespace engine {

namespace {
// Wide enough for a few rows of glyphs at the font's size; the height grows on demand.
int AtlasWidth(int pixelSize) {
    // At 24 px the loop needs 288 pixels and settles on 512; at 1024 px it stops at 4096.
    int width = 256;
    while (width < pixelSize * 12 && width < 4096) width *= 2;
    return width;
}
}  // namespace

FontBase::FontBase(int pixelSize, float ascent, float descent, float lineHeight, std::string atlasName)
    : pixelSize_(pixelSize),
      ascent_(ascent),
      descent_(descent),
      lineHeight_(lineHeight),
      atlas_(AtlasWidth(pixelSize), AtlasWidth(pixelSize) / 4, std::move(atlasName)),
      uvHeight_(atlas_.height()) {}

// The returned reference stays valid, as neither container moves its entries, but its uv can
// change when a later new glyph makes the atlas grow.
const Glyph& FontBase::GetGlyph(char32_t codepoint) {
    if (codepoint < ascii_.size()) {
        Entry& entry = ascii_[codepoint];
        if (!asciiReady_[codepoint]) {
            Add(codepoint, entry);
            asciiReady_[codepoint] = true;
        }
        return entry.glyph;
    }
    auto found = others_.find(codepoint);
    if (found != others_.end()) return found->second.glyph;
    Entry& entry = others_[codepoint];
    return Add(codepoint, entry).glyph;
}

FontBase::Entry& FontBase::Add(char32_t codepoint, Entry& entry) {
    scratch_.coverage.clear();
    scratch_.width = scratch_.height = 0;
    scratch_.bearing = glm::vec2(0.0f);
    scratch_.advance = 0.0f;
    // Control characters draw nothing; a tab takes the room of four spaces.
    if (codepoint < 0x20) {
        // Fetching the space may overwrite scratch_, which this branch does not read afterwards.
        entry.glyph.advance = codepoint == U'\t' ? 4.0f * GetGlyph(U' ').advance : 0.0f;
        return entry;
    }
    Rasterize(codepoint, scratch_);
    entry.glyph.advance = scratch_.advance;
    // A glyph without ink keeps its advance and gets no atlas rectangle.
    if (scratch_.width <= 0 || scratch_.height <= 0) return entry;

    const std::optional<glm::ivec4> rect =
        atlas_.Insert(scratch_.coverage.data(), scratch_.width, scratch_.height, scratch_.width);
    if (!rect) {
        if (!atlasFullReported_) {
            spdlog::error("Font: the glyph atlas of the {} px font is full; further new glyphs draw blank",
                          pixelSize_);
            atlasFullReported_ = true;
        }
        return entry;
    }
    entry.rect = *rect;
    entry.glyph.size = glm::vec2(scratch_.width, scratch_.height);
    entry.glyph.bearing = scratch_.bearing;
    // Growth keeps pixel positions but not fractions: an edge at pixel 16 is 16/128 before and
    // 16/256 after. A new ASCII entry is not marked ready yet, so the loop skips it and the call
    // below covers it.
    if (atlas_.height() != uvHeight_) {
        uvHeight_ = atlas_.height();
        for (size_t i = 0; i < ascii_.size(); ++i) {
            if (asciiReady_[i]) UpdateUv(ascii_[i]);
        }
        for (auto& [key, other] : others_) UpdateUv(other);
    }
    UpdateUv(entry);
    return entry;
}

void FontBase::UpdateUv(Entry& entry) const {
    if (entry.rect.z == 0) return;
    const glm::vec2 atlasSize(atlas_.width(), atlas_.height());
    entry.glyph.uv =
        glm::vec4(glm::vec2(entry.rect.x, entry.rect.y) / atlasSize,
                  glm::vec2(entry.rect.x + entry.rect.z, entry.rect.y + entry.rect.w) / atlasSize);
}

glm::vec2 FontBase::Measure(std::string_view utf8) {
    RichTextCursor cursor(utf8, true);
    RichCharacter character;
    float widest = 0.0f;
    float line = 0.0f;
    // Each line break adds a line, so one letter followed by a break measures two lines high.
    int lines = utf8.empty() ? 0 : 1;
    while (cursor.Next(character)) {
        if (character.codepoint == U'\n') {
            ++lines;
            line = 0.0f;
            continue;
        }
        line += GetGlyph(character.codepoint).advance;
        widest = std::max(widest, line);
    }
    return {widest, static_cast<float>(lines) * lineHeight_};
}

}  // namespace engine
