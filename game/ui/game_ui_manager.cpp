#include "game/ui/game_ui_manager.h"

#include <string>

#include "engine/core/debug.h"
#include "game/progress/database.h"

namespace game {

void GameUIManager::Awake() {
    Instance = this;
}

void GameUIManager::UpdateTextCoin(int coin) {
    if (textCoin) textCoin->SetText(std::to_string(coin));
}

}  // namespace game

namespace game {

void GameUIManager::ShowPopupEnding(float /*delay*/) {
    engine::Debug::Log("ShowPopupEnding");
    if (!Database::instance) {
        engine::Debug::LogError("GameUIManager.ShowPopupEnding: no Database; the won level is not counted");
        return;
    }
    ++Database::instance->database.currentLevel;
}

}  // namespace game
