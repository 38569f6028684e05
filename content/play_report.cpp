/*
 * Watches the game's shared objects each frame and passes on a line when a new hero appears or the
 * level ends, each reported once.
 */
#include "content/play_report.h"

#include <fmt/format.h>

#include "game/progress/database.h"
#include "game/run/player_controller.h"
#include "game/ui/game_ui_manager.h"

namespace content {

void PlayReport::Update() {
    game::PlayerController* hero = game::PlayerController::Instance.Get();
    const game::GameUIManager* ui = game::GameUIManager::Instance.Get();
    const game::Database* saved = game::Database::instance.Get();
    if (!say || hero == nullptr || ui == nullptr || saved == nullptr) return;
    if (hero != scene_.Get()) {
        // A new game scene: it opens on the start screen.
        scene_ = *hero;
        ended_ = false;
        // Fixed now because a win is already stored when the end is reported, and the counter may
        // have moved on. A counter of 6 means level 7.
        level_ = saved->database.currentLevel + 1;
        say(fmt::format("level counter {}", saved->database.currentLevel));
        say("start screen");
    }
    if (!ended_ && ui->levelEnded()) {
        ended_ = true;
        say(fmt::format("level {} ended: {}", level_, ui->levelWon() ? "win" : "lose"));
    }
}

}  // namespace content
