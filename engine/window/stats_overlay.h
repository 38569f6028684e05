#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <glm/vec2.hpp>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/draw_list_2d.h"
#include "engine/render/render_stats.h"

namespace engine {

class Font;
class RenderSystem;

// A small corner read-out of frames per second, frame time and draw calls, painted over everything.
// Hidden it is not registered with the renderer and costs nothing; shown, it sums frames and rewrites
// its text a few times a second into storage taken once, so a frame allocates nothing.
class StatsOverlay final : public Overlay2D {
public:
    static constexpr int kSortingOrder = 1 << 30;
    static constexpr double kRefreshSeconds = 0.25;

    // `font` is for tests; by default the engine's font is taken when first shown.
    explicit StatsOverlay(RenderSystem& render, std::shared_ptr<Font> font = nullptr);
    ~StatsOverlay() override;
    StatsOverlay(const StatsOverlay&) = delete;
    StatsOverlay& operator=(const StatsOverlay&) = delete;

    void SetShown(bool shown);
    bool shown() const { return shown_; }
    // After each frame while shown: its real duration and what the back-end was asked to draw.
    void AddFrame(double seconds, const RenderStats& stats);

    std::string_view text() const { return {text_.data(), textLength_}; }
    int sortingOrder() const override { return kSortingOrder; }
    void Paint(DrawList2D& list, glm::vec2 screenSize) override;

private:
    static constexpr size_t kMaxText = 96;

    void SetText(double fps, double milliseconds, double worstMilliseconds, uint32_t drawCalls);
    void Layout(glm::vec2 screenSize);

    RenderSystem& render_;
    std::shared_ptr<Font> font_;
    bool shown_ = false;
    bool registered_ = false;
    std::array<char, kMaxText> text_{};
    size_t textLength_ = 0;
    // Frames summed since the text was last written.
    int frames_ = 0;
    double seconds_ = 0.0;
    double worst_ = 0.0;
    // The text's geometry, rebuilt only when the text or the screen size changes.
    std::vector<Vertex2D> glyphVertices_;
    std::vector<uint32_t> glyphIndices_;
    glm::vec2 panelMin_{0.0f};
    glm::vec2 panelMax_{0.0f};
    glm::vec2 laidOutFor_{-1.0f};
    int laidOutAtlasHeight_ = 0;
    bool textChanged_ = true;
};

}  // namespace engine
