#include "content/tap_to_start.h"

#include "engine/input/input.h"
#include "game/core/event_dispatcher.h"
#include "game/run/player_controller.h"

namespace content {

void TapToStart::Update() {
    game::PlayerController* hero = game::PlayerController::Instance.Get();
    if (hero == nullptr || hero->isStart || !engine::Input::GetMouseButtonDown(0)) return;
    hero->isStart = true;
    game::EventDispatcherExtension::PostEvent(*this, game::OnCharRun);
}

}  // namespace content
