#include "game/ui/game_ui_manager.h"

#include <string>

#include "engine/core/debug.h"
#include "game/progress/database.h"
#include "game/progress/upgrade_controller.h"

namespace game {

void GameUIManager::Awake() {
    Instance = this;
}

void GameUIManager::Start() {}

void GameUIManager::Update() {}

void GameUIManager::InitMainUI() {}

void GameUIManager::UpdateTextCoin(int amout) {
    if (textCoin) textCoin->SetText(std::to_string(amout));
}

void GameUIManager::OnCickStartGame() {}

void GameUIManager::ShowPopupEnding(float delay) {
    engine::Debug::Log("ShowPopupEnding");
    levelEnded_ = true;
    StartCoroutine(CoShowPopupEnding(delay));
    if (Database::instance) ++Database::instance->database.currentLevel;
}

void GameUIManager::ShowPopupDefeat(float delay) {
    engine::Debug::Log("ShowPopupDefeat");
    levelEnded_ = true;
    StartCoroutine(CoShowPopupDefeat(delay));
}

engine::Routine GameUIManager::CoShowPopupEnding(float delay) {
    co_await engine::WaitForSeconds{delay};
    if (panelFighting) panelFighting->SetActive(false);
}

engine::Routine GameUIManager::CoShowPopupDefeat(float delay) {
    co_await engine::WaitForSeconds{delay};
    if (panelFighting) panelFighting->SetActive(false);
}

void GameUIManager::OnClickSetting() {}

void GameUIManager::OnClickHackCoin() {}

void GameUIManager::ShowText(std::string_view, const glm::vec3&) {}

void GameUIManager::OnEndingShown() {}

void GameUIManager::OnDefeatShown() {}

void GameUIManager::ReportLevelEnd(bool) {}

}  // namespace game
