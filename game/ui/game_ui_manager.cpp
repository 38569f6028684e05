#include "game/ui/game_ui_manager.h"

#include <string>

namespace game {

void GameUIManager::Awake() {
    Instance = this;
}

void GameUIManager::UpdateTextCoin(int coin) {
    if (textCoin) textCoin->SetText(std::to_string(coin));
}

}  // namespace game
