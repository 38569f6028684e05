#include "content/tap_to_start.h"

#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/core/event_dispatcher.h"
#include "game/run/player_controller.h"
#include "game/ui/game_ui_manager.h"

namespace content {

void TapToStart::Update() {
    game::PlayerController* hero = game::PlayerController::Instance.Get();
    if (hero == nullptr || !engine::Input::GetMouseButtonDown(0)) return;
    if (!hero->isStart) {
        hero->isStart = true;
        game::EventDispatcherExtension::PostEvent(*this, game::OnCharRun);
    } else if (game::GameUIManager::Instance && game::GameUIManager::Instance->levelEnded()) {
        // A won level has already been counted, so a lost one is played again; the record is stored as the
        // scene goes.
        engine::Engine::Current().LoadScene(kGameSceneIndex);
    }
}

}  // namespace content
