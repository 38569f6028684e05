#include "engine/window/frame_pacer.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {

FramePacer::FramePacer(bool vsync, double refreshRate)
    : limiting_(!vsync), expectedInterval_(refreshRate > 0.0 ? 1.0 / refreshRate : kFallbackInterval) {}

double FramePacer::AfterSwap(double now) {
    if (!limiting_) {
        if (lastSwap_ >= 0.0) {
            // Under half the display's frame time means the swap did not wait for the display.
            fastFrames_ = now - lastSwap_ < expectedInterval_ * 0.5 ? fastFrames_ + 1 : 0;
        }
        lastSwap_ = now;
        if (fastFrames_ < kFastFramesBeforeLimiting) return 0.0;
        limiting_ = true;
        spdlog::info("Window: swaps do not wait for the display; limiting to {:.0f} fps",
                     1.0 / kFallbackInterval);
    }
    // Frames are due at a steady beat; after a slow frame the beat restarts instead of rushing to catch up.
    deadline_ = deadline_ < 0.0 ? now + kFallbackInterval : deadline_ + kFallbackInterval;
    if (deadline_ < now) deadline_ = now;
    return std::max(deadline_ - now, 0.0);
}

}  // namespace engine
