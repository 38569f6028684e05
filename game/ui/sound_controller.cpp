#include "game/ui/sound_controller.h"

#include "engine/core/game_object.h"

namespace game {

void SoundController::Awake() {
    // One controller lives across scene loads; a later scene's copy steps aside.
    if (Instance && Instance.Get() != this) {
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void SoundController::PlayMusicBgr() {
    if (audioMusic) audioMusic->Play();
}

}  // namespace game
