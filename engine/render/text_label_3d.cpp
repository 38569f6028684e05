/*
 * Lays text out as one quad per visible glyph in the font's own units and keeps that mesh between
 * frames. Text, alignment and font changes mark it dirty, and growth of the font's atlas also
 * forces a rebuild; size, width limit, colour and facing are applied at draw time and leave the
 * mesh alone. Collect and localBounds both build before asking for the scale, because the width
 * limit is checked against the built mesh.
 */
#include "engine/render/text_label_3d.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/transform.h"
#include "engine/render/render_queue.h"
#include "engine/render/texture.h"
#include "engine/text/font.h"
#include "engine/text/utf8.h"

namespace engine {

// The mesh and its build state are left at their defaults, so the copy starts dirty and builds on
// first use; the font is shared.
TextLabel3D::TextLabel3D(const TextLabel3D& other)
    : Renderer(other),
      text_(other.text_),
      size_(other.size_),
      maxWidth_(other.maxWidth_),
      color_(other.color_),
      alignment_(other.alignment_),
      faceCamera_(other.faceCamera_),
      font_(other.font_) {}

void TextLabel3D::SetText(std::string_view text) {
    if (text == text_) return;
    text_.assign(text);
    dirty_ = true;
}

void TextLabel3D::SetAlignment(LabelAlignment alignment) {
    if (alignment == alignment_) return;
    alignment_ = alignment;
    dirty_ = true;
}

const std::shared_ptr<Font>& TextLabel3D::font() {
    // Created on first request, and again after SetFont was given null.
    if (!font_) font_ = Font::Default(kDefaultPixelSize);
    return font_;
}

void TextLabel3D::SetFont(std::shared_ptr<Font> font) {
    font_ = std::move(font);
    dirty_ = true;
}

float TextLabel3D::scale() {
    const float lineHeight = font()->lineHeight();
    // Converts font units to world units: size 1 with a line height of 48 gives 1/48. A mesh 480
    // wide would then span 10 units, so a maximum width of 5 lowers the scale to 5/480. A font
    // without a line height gives 0.
    float s = lineHeight > 0.0f ? size_ / lineHeight : 0.0f;
    if (maxWidth_ > 0.0f && mesh_) {
        const float width = mesh_->bounds().extents.x * 2.0f;
        if (width * s > maxWidth_) s = maxWidth_ / width;
    }
    return s;
}

Bounds TextLabel3D::localBounds() {
    BuildIfNeeded();
    const float s = scale();
    return {mesh_->bounds().center * s, mesh_->bounds().extents * s};
}

void TextLabel3D::BuildIfNeeded() {
    if (!mesh_) {
        mesh_ = std::make_shared<Mesh>();
        mesh_->name = "TextLabel3D";
    }
    // The height is compared even when nothing here changed, since another label sharing the font
    // can grow the atlas.
    if (!dirty_ && builtAtlasHeight_ == font()->atlas().height) return;
    // Building may add glyphs and so grow the atlas, which moves every glyph's coordinates: build again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        Build();
        // If the second build grew the atlas too, the recorded height still differs and the next
        // call builds again.
        if (builtAtlasHeight_ == font_->atlas().height) break;
    }
    dirty_ = false;
}

void TextLabel3D::Build() {
    Font& f = *font();
    // Recorded before any glyph is requested, so growth during this build shows up as a mismatch
    // in BuildIfNeeded.
    builtAtlasHeight_ = f.atlas().height;
    Mesh& mesh = *mesh_;
    mesh.positions.clear();
    mesh.normals.clear();
    mesh.uvs.clear();
    mesh.indices.clear();

    // Empty text has no lines, and a trailing newline counts as one more empty line, which shifts
    // the block up by half a line.
    size_t lineCount = text_.empty() ? 0 : 1;
    for (char c : text_) lineCount += c == '\n' ? 1 : 0;
    const float lineHeight = f.lineHeight();
    const float top = static_cast<float>(lineCount) * lineHeight * 0.5f;

    size_t at = 0;
    for (size_t line = 0; line < lineCount; ++line) {
        // The last line has no newline; find then returns npos and the minimum cuts it to the end
        // of the text.
        const size_t end = std::min(text_.find('\n', at), text_.size());
        const std::string_view lineText(text_.data() + at, end - at);
        float width = 0.0f;
        // The whole line is measured before placing anything, as centred and right-aligned lines
        // need their width to find the starting pen position.
        for (size_t i = 0; i < lineText.size();) width += f.GetGlyph(DecodeUtf8(lineText, i)).advance;
        float penX = alignment_ == LabelAlignment::Left     ? 0.0f
                     : alignment_ == LabelAlignment::Center ? -width * 0.5f
                                                            : -width;
        // Two lines of height 50 with an ascent of 40 have top 50 and baselines at 10 and -40.
        const float baseline = top - f.ascent() - static_cast<float>(line) * lineHeight;
        for (size_t i = 0; i < lineText.size();) {
            const Glyph& glyph = f.GetGlyph(DecodeUtf8(lineText, i));
            // Glyphs without an area, such as spaces, add no quad but still move the pen.
            if (glyph.size.x > 0.0f && glyph.size.y > 0.0f) {
                const glm::vec2 low(penX + glyph.bearing.x, baseline + glyph.bearing.y);
                const glm::vec2 high = low + glyph.size;
                const auto first = static_cast<uint32_t>(mesh.positions.size());
                mesh.positions.insert(mesh.positions.end(), {{low.x, low.y, 0.0f},
                                                             {high.x, low.y, 0.0f},
                                                             {high.x, high.y, 0.0f},
                                                             {low.x, high.y, 0.0f}});
                mesh.uvs.insert(mesh.uvs.end(), {{glyph.uv.x, glyph.uv.y},
                                                 {glyph.uv.z, glyph.uv.y},
                                                 {glyph.uv.z, glyph.uv.w},
                                                 {glyph.uv.x, glyph.uv.w}});
                mesh.normals.insert(mesh.normals.end(), 4, glm::vec3(0.0f, 0.0f, -1.0f));
                // Wound to face -z, towards a camera looking along +z.
                mesh.indices.insert(mesh.indices.end(),
                                    {first, first + 2, first + 1, first, first + 3, first + 2});
            }
            penX += glyph.advance;
        }
        at = end + 1;
    }
    mesh.RecalculateBounds();
    mesh.MarkChanged();
}

void TextLabel3D::Collect(RenderQueue& queue) {
    if (text_.empty()) return;
    BuildIfNeeded();
    // Text made only of blank glyphs gets this far with no triangles to draw.
    if (mesh_->indices.empty()) return;
    const float s = scale();
    const Transform& t = transform();
    glm::mat4 model;
    if (faceCamera_) {
        // Takes position and scale from the transform but rotation from the view, so the object's
        // own rotation is ignored and each camera gets its own matrix for the same mesh.
        model = glm::translate(glm::mat4(1.0f), t.position()) * glm::mat4_cast(queue.view().rotation) *
                glm::scale(glm::mat4(1.0f), t.lossyScale() * s);
    } else {
        model = t.localToWorldMatrix() * glm::scale(glm::mat4(1.0f), glm::vec3(s));
    }
    const Bounds& local = mesh_->bounds();
    // The bounds' centre is used because left- and right-aligned text does not lie centred on the
    // origin.
    const glm::vec3 center(model * glm::vec4(local.center, 1.0f));
    // Taking the longest axis keeps the sphere around the text under uneven scaling, at the cost
    // of sometimes drawing a label just out of view.
    const float largestScale = std::max({glm::length(glm::vec3(model[0])), glm::length(glm::vec3(model[1])),
                                         glm::length(glm::vec3(model[2]))});
    const float radius = glm::length(local.extents) * largestScale;
    if (!queue.IsVisible(center, radius)) return;
    queue.Add(*mesh_, &font_->atlas(), color_, model, BlendMode::Alpha, true);
}

}  // namespace engine
