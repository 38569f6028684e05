#include "content/tap_to_start.h"

#include "content/scenes.h"
#include "engine/core/engine.h"
#include "engine/input/input.h"
#include "game/core/event_dispatcher.h"
#include "game/run/player_controller.h"

namespace content {

void TapToStart::Update() {
    game::PlayerController* hero = game::PlayerController::Instance.Get();
    if (hero == nullptr || !engine::Input::GetMouseButtonDown(0)) return;
    if (!hero->isStart) {
        hero->isStart = true;
        game::EventDispatcherExtension::PostEvent(*this, game::OnCharRun);
    } else if (hero->isCelebrate) {
        // The won level has already been counted; the record is stored as the scene goes.
        engine::Engine::Current().LoadScene(kGameSceneIndex);
    }
}

}  // namespace content
