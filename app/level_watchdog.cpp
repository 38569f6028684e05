#include "app/level_watchdog.h"

#include "game/progress/database.h"
#include "game/run/player_controller.h"

namespace app {

bool LevelWatchdog::Frame() {
    game::PlayerController* hero = game::PlayerController::Instance.Get();
    // A reference, not a pointer, so that a new hero in the old one's memory still counts as new.
    if (hero != hero_.Get()) {
        hero_ = hero;
        frames_ = 0;
        const game::Database* database = game::Database::instance.Get();
        level_ = database != nullptr ? database->database.currentLevel + 1 : 0;
        return true;
    }
    return ++frames_ < kFramesPerLevel;
}

}  // namespace app
