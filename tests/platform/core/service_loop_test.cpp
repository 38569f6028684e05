/*
 * Checks that ServiceLoop hands each engine frame and each pause change to an added service until
 * it is removed.
 */
#include "platform/core/service_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "common/engine_fixture.h"

namespace platform {
namespace {

class RecordingService : public PumpedService {
public:
    void Pump(const PumpContext& context) override { pumps.push_back(context.unscaledTime); }
    void OnPause(bool paused) override { pauses.push_back(paused); }
    std::vector<double> pumps;
    std::vector<bool> pauses;
};

using ServiceLoopTest = engine::testing::EngineTest;

TEST_F(ServiceLoopTest, PumpsEveryFrameOnTheUnscaledClockAndPassesPauses) {
    ServiceLoop loop(engine, true);
    RecordingService service;
    loop.Add(service);
    // Adding the same service twice must not pump it twice: three steps give three pumps, not six.
    loop.Add(service);
    // Stops scaled time, so only the unscaled clock can reach three steps below.
    engine.clock().timeScale = 0.0f;
    Step(3);
    ASSERT_EQ(service.pumps.size(), 3u);
    EXPECT_NEAR(service.pumps[2], 3 * kStep, 1e-6);
    engine.SetPaused(true);
    engine.SetPaused(false);
    EXPECT_EQ(service.pauses, (std::vector<bool>{true, false}));
    loop.Remove(service);
    Step();
    EXPECT_EQ(service.pumps.size(), 3u);
}

}  // namespace
}  // namespace platform
