/*
 * Shows the frame rate, frame times and draw calls in a panel at the top left of the screen. While
 * shown, AddFrame gathers frames until a refresh period has passed, then writes new text and marks
 * it changed. Paint rebuilds the glyph quads only when the text, the screen size or the atlas
 * height differs from the last layout; otherwise it submits the cached ones again.
 */
#include "engine/window/stats_overlay.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/core/screen.h"
#include "engine/render/render_system.h"
#include "engine/render/texture.h"
#include "engine/text/font.h"

namespace engine {

namespace {

constexpr glm::vec4 kPanelColor{0.0f, 0.0f, 0.0f, 0.6f};
constexpr glm::vec4 kTextColor{1.0f, 1.0f, 0.6f, 1.0f};
// Every character the read-out can show, rasterised up front so no frame grows the atlas.
constexpr std::string_view kCharacters = "0123456789.- fpsmsmaxdrawcl()";

}  // namespace

StatsOverlay::StatsOverlay(RenderSystem& render, std::shared_ptr<Font> font)
    : render_(render), font_(std::move(font)) {
    // Four vertices and six indices for each glyph; Layout uses this capacity as its limit.
    glyphVertices_.reserve(kMaxText * 4);
    glyphIndices_.reserve(kMaxText * 6);
    // Stands in until the first refresh period has been measured.
    const auto placeholder = fmt::format_to_n(text_.data(), text_.size(), "-- fps");
    textLength_ = static_cast<size_t>(placeholder.out - text_.data());
}

StatsOverlay::~StatsOverlay() {
    SetShown(false);
}

void StatsOverlay::SetShown(bool shown) {
    if (shown == shown_) return;
    shown_ = shown;
    if (shown) {
        // The size is chosen once, at the first showing without a font: 18 for a screen 1080 high,
        // and 14 for anything below 900.
        if (!font_) font_ = Font::Default(std::max(14, Screen::height() / 60));
        for (char c : kCharacters) font_->GetGlyph(static_cast<char32_t>(c));
        // Figures from before it was hidden would be stale.
        frames_ = 0;
        seconds_ = 0.0;
        worst_ = 0.0;
        render_.AddOverlay(*this);
        registered_ = true;
    } else if (registered_) {
        render_.RemoveOverlay(*this);
        registered_ = false;
    }
}

void StatsOverlay::AddFrame(double seconds, const RenderStats& stats) {
    if (!shown_) return;
    ++frames_;
    seconds_ += seconds;
    worst_ = std::max(worst_, seconds);
    if (seconds_ < kRefreshSeconds) return;
    // Both averages come from the period's totals: 30 frames in 0.5 s give 60 fps and 16.7 ms. The
    // worst time covers the same period, but the draw calls are those of the latest frame alone.
    SetText(static_cast<double>(frames_) / seconds_, seconds_ * 1000.0 / static_cast<double>(frames_),
            worst_ * 1000.0, stats.drawCalls);
    frames_ = 0;
    seconds_ = 0.0;
    worst_ = 0.0;
}

void StatsOverlay::SetText(double fps, double milliseconds, double worstMilliseconds, uint32_t drawCalls) {
    const auto written =
        fmt::format_to_n(text_.data(), text_.size(), "{:.0f} fps\n{:.1f} ms (max {:.1f})\n{} draw calls", fps,
                         milliseconds, worstMilliseconds, drawCalls);
    // format_to_n reports the length the whole text would have had, even when it was cut to the
    // buffer, so it is clamped to what was stored.
    textLength_ = std::min(written.size, text_.size());
    textChanged_ = true;
}

void StatsOverlay::Layout(glm::vec2 screenSize) {
    glyphVertices_.clear();
    glyphIndices_.clear();
    const float margin = std::round(font_->lineHeight() * 0.4f);
    const float lineHeight = std::round(font_->lineHeight());
    const float left = margin * 2.0f;
    // Y grows upwards, so lines step down from the top. With line height 20 and ascent 15 on a
    // screen 1080 high, the margin is 8 and the first baseline is 1080 - 16 - 15 = 1049.
    float baseline = screenSize.y - margin * 2.0f - std::round(font_->ascent());
    float pen = left;
    float right = left;
    int lines = 1;
    for (char c : text()) {
        if (c == '\n') {
            pen = left;
            baseline -= lineHeight;
            ++lines;
            continue;
        }
        // Room is reserved for the longest text; anything past it is cut rather than reallocated.
        if (glyphVertices_.size() + 4 > glyphVertices_.capacity()) break;
        const Glyph& glyph = font_->GetGlyph(static_cast<char32_t>(static_cast<unsigned char>(c)));
        // A glyph without area, such as a space, gets no quad but still moves the pen.
        if (glyph.size.x > 0.0f && glyph.size.y > 0.0f) {
            const glm::vec2 min = glm::vec2(pen, baseline) + glyph.bearing;
            const glm::vec2 max = min + glyph.size;
            const auto base = static_cast<uint32_t>(glyphVertices_.size());
            glyphVertices_.push_back({min, {glyph.uv.x, glyph.uv.y}, kTextColor});
            glyphVertices_.push_back({{max.x, min.y}, {glyph.uv.z, glyph.uv.y}, kTextColor});
            glyphVertices_.push_back({max, {glyph.uv.z, glyph.uv.w}, kTextColor});
            glyphVertices_.push_back({{min.x, max.y}, {glyph.uv.x, glyph.uv.w}, kTextColor});
            for (uint32_t i : {0u, 1u, 2u, 0u, 2u, 3u}) glyphIndices_.push_back(base + i);
        }
        pen += glyph.advance;
        right = std::max(right, pen);
    }
    // The panel begins one margin from the screen's edge and leaves one more around the text. In
    // the example above, three lines put it between 1080 - 24 - 60 = 996 and 1072.
    panelMin_ = {left - margin, screenSize.y - margin * 3.0f - lineHeight * static_cast<float>(lines)};
    panelMax_ = {right + margin, screenSize.y - margin};
    // Paint compares these values with the current ones to decide whether this layout still holds.
    laidOutFor_ = screenSize;
    laidOutAtlasHeight_ = font_->atlas().height;
    textChanged_ = false;
}

void StatsOverlay::Paint(DrawList2D& list, glm::vec2 screenSize) {
    if (!shown_ || !font_) return;
    // The font is shared: other text may grow its atlas, which moves every glyph's coordinates.
    if (textChanged_ || screenSize != laidOutFor_ || font_->atlas().height != laidOutAtlasHeight_)
        Layout(screenSize);
    // The panel is added before the text so that the glyphs are drawn over it.
    list.AddQuad(nullptr, panelMin_, panelMax_, {0.0f, 0.0f}, {1.0f, 1.0f}, kPanelColor);
    if (glyphIndices_.empty()) return;
    list.Add(&font_->atlas(), glyphVertices_.data(), static_cast<uint32_t>(glyphVertices_.size()),
             glyphIndices_.data(), static_cast<uint32_t>(glyphIndices_.size()));
}

}  // namespace engine
