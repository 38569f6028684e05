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

void GameUIManager::ShowPopupEnding(float delay) {
    engine::Debug::Log("ShowPopupEnding");
    levelEnded_ = true;
    StartCoroutine(CoHidePanelFighting(delay));
    if (!Database::instance) {
        engine::Debug::LogError("GameUIManager.ShowPopupEnding: no Database; the won level is not counted");
        return;
    }
    ++Database::instance->database.currentLevel;
}

void GameUIManager::ShowPopupDefeat(float delay) {
    engine::Debug::Log("ShowPopupDefeat");
    levelEnded_ = true;
    StartCoroutine(CoHidePanelFighting(delay));
}

// The popup takes the fight panel's place on screen.
engine::Routine GameUIManager::CoHidePanelFighting(float delay) {
    co_await engine::WaitForSeconds{delay};
    if (panelFighting) panelFighting->SetActive(false);
}

}  // namespace game
