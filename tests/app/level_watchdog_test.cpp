#include "app/level_watchdog.h"

#include <gtest/gtest.h>

#include "content/scenes.h"
#include "tests/content/played_game_fixture.h"

namespace app {
namespace {

// Nobody taps start, so the hero stands still on the start screen for ever.
class LevelWatchdogTest : public content::testing::PlayedGameTest {
protected:
    // Steps until the watchdog gives up or `frames` have gone by; the frames it let pass.
    int Watch(int frames) {
        for (int i = 0; i < frames; ++i) {
            Step();
            if (!watchdog.Frame()) return i;
        }
        return frames;
    }

    LevelWatchdog watchdog;
};

TEST_F(LevelWatchdogTest, StopsALevelThatNeverEndsAndNamesIt) {
    PlayLevel(4);
    const int passed = Watch(LevelWatchdog::kFramesPerLevel + 10);
    EXPECT_EQ(passed, LevelWatchdog::kFramesPerLevel);
    EXPECT_EQ(watchdog.level(), 4);
}

TEST_F(LevelWatchdogTest, EveryLoadOfTheLevelStartsTheCountAgain) {
    PlayLevel(2);
    ASSERT_EQ(Watch(LevelWatchdog::kFramesPerLevel - 10), LevelWatchdog::kFramesPerLevel - 10);
    // A replay: the same level, a new scene, a new hero perhaps where the old one lived.
    runtime.engine.LoadScene(content::kGameSceneIndex);
    EXPECT_EQ(Watch(LevelWatchdog::kFramesPerLevel - 10), LevelWatchdog::kFramesPerLevel - 10);
    EXPECT_EQ(watchdog.level(), 2);
}

}  // namespace
}  // namespace app
