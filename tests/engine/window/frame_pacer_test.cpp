/*
 * Checks when the pacer asks for a wait after a buffer swap and how long that wait is. Time is a
 * plain number passed in by the tests, so nothing really sleeps and the results are repeatable.
 */
#include "engine/window/frame_pacer.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr double kStep = FramePacer::kFallbackInterval;

// Feeds swap times `interval` apart and returns the wait asked for after the last one.
double WaitAfter(FramePacer& pacer, int swaps, double interval, double& now) {
    double wait = 0.0;
    for (int i = 0; i < swaps; ++i) {
        wait = pacer.AfterSwap(now);
        // The requested wait is added to the clock as if the caller had slept for it.
        now += interval + wait;
    }
    return wait;
}

TEST(WindowFramePacerTest, WaitsOnlyWhenSwapsDoNotFollowTheDisplay) {
    struct Case {
        const char* name;
        bool vsync;
        double swapInterval;
        int swaps;
        bool limiting;
    };
    // Between n swaps lie n - 1 gaps, so threshold + 1 swaps give exactly the threshold number of
    // quick gaps. Without vsync, limiting is on from the first swap.
    const Case cases[] = {
        {"vsync that waits", true, 1.0 / 60.0, 200, false},
        {"vsync that waits on a slow frame", true, 0.1, 50, false},
        {"vsync that returns at once", true, 0.001, FramePacer::kFastFramesBeforeLimiting + 1, true},
        {"a few quick frames are not enough", true, 0.001, FramePacer::kFastFramesBeforeLimiting - 1, false},
        {"no vsync", false, 0.001, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FramePacer pacer(c.vsync, 60.0);
        double now = 100.0;
        const double wait = WaitAfter(pacer, c.swaps, c.swapInterval, now);
        EXPECT_EQ(pacer.limiting(), c.limiting);
        if (!c.limiting) {
            EXPECT_EQ(wait, 0.0);
        }
    }
}

TEST(WindowFramePacerTest, LimiterKeepsASteadyBeatAndDoesNotRushAfterASlowFrame) {
    // A rate of 0 makes the pacer use its fallback interval.
    FramePacer pacer(false, 0.0);
    double now = 10.0;
    EXPECT_NEAR(pacer.AfterSwap(now), kStep, 1e-9);
    now += kStep + 0.004;  // drew 4 ms late: the next wait is shorter, so the beat holds
    EXPECT_NEAR(pacer.AfterSwap(now), kStep - 0.004, 1e-9);
    now += kStep * 5;  // a long stall
    // The next beat has long passed, so there is no wait, and the missed beats are not caught up
    // later.
    EXPECT_EQ(pacer.AfterSwap(now), 0.0);
    now += 0.001;
    EXPECT_NEAR(pacer.AfterSwap(now), kStep - 0.001, 1e-9) << "the beat restarts from the stall";
}

}  // namespace
}  // namespace engine
