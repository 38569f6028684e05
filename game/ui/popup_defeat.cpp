#include "game/ui/popup_defeat.h"

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace game {

void PopupDefeat::Start() {
    if (!buttonReplay) {
        engine::Debug::LogError("PopupDefeat on '{}': buttonReplay is not set", gameObject().name());
        return;
    }
    buttonReplay->onClick().AddListener([self = engine::Ref<PopupDefeat>(this)] {
        if (self) self->OnClickReplay();
    });
}

void PopupDefeat::OnClickReplay() {
    // The scene switches a frame or more later; a second tap meanwhile must not start a second load.
    if (replayStarted_) return;
    replayStarted_ = true;
    if (buttonReplay) buttonReplay->SetInteractable(false);
    engine::Debug::LogDebug("PopupDefeat: replay, loading scene {}", kGameSceneIndex);
    engine::Engine::Current().LoadSceneAsync(kGameSceneIndex);
}

}  // namespace game
