#pragma once

#include "engine/core/object.h"

namespace game {
class PlayerController;
}

namespace app {

// The exit code of a run stopped on a level that never ended, told apart from a failure (1) and bad
// words (2).
constexpr int kStuckExitCode = 3;

// Stops a run whose level goes on for ever. Nobody plays a headless or bot run, so a level that has not
// ended after ten simulated minutes (a level takes about one) is a fault: a stopped hero, a popup nobody
// can close. Time is counted in frames of the fixed step, so the verdict replays exactly and costs one
// comparison a frame. Every load of the game scene (a replay too) starts the count again.
class LevelWatchdog {
public:
    static constexpr int kFramesPerLevel = 10 * 60 * 60;

    // Called once a frame, after it; false once the level has run out of time.
    bool Frame();
    // The displayed level being watched; 0 before the first game scene.
    int level() const { return level_; }

private:
    engine::Ref<game::PlayerController> hero_;
    int frames_ = 0;
    int level_ = 0;
};

}  // namespace app
