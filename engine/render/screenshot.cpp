/*
 * Steps the engine first and captures afterwards, so the image shows the state after the last
 * step.
 */
#include "engine/render/screenshot.h"

#include <spdlog/spdlog.h>

#include "engine/core/engine.h"
#include "engine/render/png.h"
#include "engine/render/render_system.h"

namespace engine {

namespace {
constexpr float kHeadlessStep = 1.0f / 60.0f;
}

bool CaptureFrameToPng(Engine& engine, RenderSystem& renderer, int frames, const std::filesystem::path& file,
                       float scale) {
    // A negative count becomes 0, which captures the current state; 120 frames advance 2 seconds
    // at this step.
    engine.RunFrames(std::max(frames, 0), kHeadlessStep);
    const auto image = renderer.Capture(scale);
    if (!image || !SavePng(*image, file)) return false;
    spdlog::info("Screenshot: frame {} written to {} ({} x {})", engine.clock().frameCount, file.string(),
                 image->width, image->height);
    return true;
}

}  // namespace engine
