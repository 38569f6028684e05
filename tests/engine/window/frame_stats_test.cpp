/*
 * Checks frame timing from the arithmetic up to the key that shows it. The statistics tests feed
 * made-up durations in milliseconds straight into the sampler and need no engine. The overlay test
 * passes frame times in seconds by hand and reads back both the printed text and the draw calls
 * that a stepped frame spends on it. The key test sends F3 through SDL's queue to a real window
 * and is skipped where no such window can be opened.
 */
#include "engine/window/frame_stats.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/engine_fixture.h"
#include "engine/render/render_system.h"
#include "engine/text/block_font.h"
#include "engine/window/stats_overlay.h"
#include "engine/window/window.h"

namespace engine::testing {
namespace {

TEST(FrameStatsTest, PercentilesInterpolateBetweenNearestRanks) {
    std::vector<double> oneToHundred;
    for (int i = 100; i >= 1; --i) oneToHundred.push_back(i);  // unsorted on purpose
    struct Case {
        const char* name;
        std::vector<double> values;
        double p;
        double expected;
    };
    // The rank is p / 100 * (n - 1), counted from zero in sorted order, and a fractional rank
    // mixes its two neighbours. For 1..100 at p99 it is 98.01, which gives 99 + 0.01 * (100 - 99)
    // = 99.01.
    const Case cases[] = {
        {"one value is every percentile", {7.0}, 99.0, 7.0},
        {"median of an even count is the middle pair's mean", {4.0, 1.0, 3.0, 2.0}, 50.0, 2.5},
        {"median of an odd count is the middle value", {5.0, 1.0, 3.0}, 50.0, 3.0},
        {"p99 of 1..100", oneToHundred, 99.0, 99.01},
        {"p0 is the minimum", oneToHundred, 0.0, 1.0},
        {"p100 is the maximum", oneToHundred, 100.0, 100.0},
        {"ties", {2.0, 2.0, 2.0, 9.0}, 50.0, 2.0},
        {"an out-of-range p is clamped", {1.0, 2.0}, 150.0, 2.0},
        {"nothing gives zero", {}, 50.0, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> values = c.values;
        EXPECT_NEAR(FrameStats::Percentile(values, c.p), c.expected, 1e-9);
    }
}

TEST(FrameStatsTest, SummaryOfAFewFramesIsExact) {
    FrameStats stats;
    EXPECT_EQ(stats.Summarize().frames, 0u);
    EXPECT_EQ(stats.Summarize().max, 0.0);
    for (double ms : {16.0, 17.0, 15.0, 40.0, 16.5}) stats.Add(ms);
    const FrameStats::Summary summary = stats.Summarize();
    EXPECT_EQ(summary.frames, 5u);
    EXPECT_DOUBLE_EQ(summary.median, 16.5);
    // Sorted, the frames are 15, 16, 16.5, 17 and 40. The rank 0.99 * 4 = 3.96 lies between 17 and
    // 40, so the result is 39.08.
    EXPECT_DOUBLE_EQ(summary.p99, 17.0 + (40.0 - 17.0) * 0.96);
    EXPECT_DOUBLE_EQ(summary.max, 40.0);
}

TEST(FrameStatsTest, PastItsCapacityItKeepsAFairSampleAndTheExactMaximum) {
    FrameStats stats(1000);
    // A rising ramp: a ring would keep only the last (largest) values and report a median near the top.
    constexpr int kFrames = 100000;
    // With 1000 of 100000 frames kept, a fair sample holds this one spike about once in a hundred
    // runs, so the maximum has to be tracked apart from the sample.
    for (int i = 0; i < kFrames; ++i) stats.Add(i == 31337 ? 1e6 : static_cast<double>(i));
    EXPECT_EQ(stats.kept(), 1000u);
    const FrameStats::Summary summary = stats.Summarize();
    EXPECT_EQ(summary.frames, static_cast<uint64_t>(kFrames));
    EXPECT_EQ(summary.max, 1e6) << "a single spike outside the sample still counts";
    // A sample only estimates, hence the bands: 50000 give or take 5000 here, and 99000 give or
    // take 2000 for p99.
    EXPECT_NEAR(summary.median, kFrames / 2.0, kFrames * 0.05);
    EXPECT_NEAR(summary.p99, kFrames * 0.99, kFrames * 0.02);
}

class StatsOverlayTest : public EngineTest {
protected:
    // The step comes first because the count read afterwards belongs to the frame just run.
    uint32_t OverlayCallsOfNextFrame() {
        Step();
        return render.stats().overlayDrawCalls;
    }

    // Declared before the overlay, which refers to it: members are destroyed in reverse order, so
    // the overlay goes first.
    RenderSystem render{engine};
    StatsOverlay overlay{render, CreateBlockFont(12)};
};

TEST_F(StatsOverlayTest, DrawsOnlyWhileShownAndRefreshesItsTextInBatches) {
    EXPECT_EQ(OverlayCallsOfNextFrame(), 0u) << "hidden, it is not even registered";

    overlay.SetShown(true);
    EXPECT_EQ(overlay.text(), "-- fps");
    EXPECT_EQ(OverlayCallsOfNextFrame(), 2u) << "the panel and the glyphs";

    RenderStats frame;
    frame.drawCalls = 23;
    // Fourteen frames of 1/60 s do not fill the refresh interval; the fifteenth does.
    for (int i = 0; i < 14; ++i) overlay.AddFrame(1.0 / 60.0, frame);
    EXPECT_EQ(overlay.text(), "-- fps");
    overlay.AddFrame(1.0 / 60.0 + 0.05, frame);
    // The fifteen frames add up to 14/60 + 0.0667 = 0.3 s, which makes 50 fps and a mean of 20.0
    // ms. The longest is the last one, 66.7 ms.
    EXPECT_EQ(overlay.text(), "50 fps\n20.0 ms (max 66.7)\n23 draw calls");
    EXPECT_EQ(OverlayCallsOfNextFrame(), 2u);

    overlay.SetShown(false);
    EXPECT_EQ(OverlayCallsOfNextFrame(), 0u);
    // A whole second would fill the refresh interval by itself if it were counted.
    overlay.AddFrame(1.0, frame);
    EXPECT_EQ(overlay.text(), "50 fps\n20.0 ms (max 66.7)\n23 draw calls") << "hidden, it measures nothing";
}

// The window layer reports to a running engine, as in the game.
class WindowStatsKeyTest : public EngineTest {};

TEST_F(WindowStatsKeyTest, F3TogglesTheOverlayOncePerPress) {
    // SDL picks its video driver when video starts, so the variable must be set before the window
    // opens.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto opened = Window::Open();
    if (!opened) GTEST_SKIP() << "no off-screen window on this machine: " << opened.error;
    Window& window = *opened.value;
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_F3;
    // SDL copies the event into its queue, so the same variable can be changed and pushed again
    // below.
    SDL_PushEvent(&key);
    window.PumpEvents();
    EXPECT_TRUE(window.statsOverlay());
    key.key.repeat = 1;  // a held key repeats; that is not another press
    SDL_PushEvent(&key);
    window.PumpEvents();
    EXPECT_TRUE(window.statsOverlay());
    key.key.repeat = 0;
    SDL_PushEvent(&key);
    window.PumpEvents();
    EXPECT_FALSE(window.statsOverlay());
}

}  // namespace
}  // namespace engine::testing
