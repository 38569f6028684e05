#pragma once

namespace engine {

// Keeps a window from drawing faster than the display can show. With vsync the swap itself waits and
// the pacer only watches: a driver that accepts vsync but returns from swaps at once (some virtual and
// off-screen displays) is caught after a run of too-short frames, and the pacer then limits to 60 fps
// as it does from the start when vsync is unavailable.
class FramePacer {
public:
    static constexpr double kFallbackInterval = 1.0 / 60.0;
    static constexpr int kFastFramesBeforeLimiting = 30;

    // refreshRate: the display's, in Hz; 0 when unknown.
    FramePacer(bool vsync, double refreshRate);

    // Right after each swap, with the time then in seconds: how long to wait before the next frame.
    double AfterSwap(double now);
    bool limiting() const { return limiting_; }

private:
    bool limiting_;
    double expectedInterval_;
    double lastSwap_ = -1.0;
    double deadline_ = -1.0;
    int fastFrames_ = 0;
};

}  // namespace engine
