#include "game/ui/sound_controller.h"

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "game/services/player_prefs.h"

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

void SoundController::PlaySoundByClip(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (!audioSound) {
        engine::Debug::LogError("SoundController.PlaySoundByClip: audioSound is not set");
        return;
    }
    audioSound->SetVolume(PlayerPrefs::GetInt("soundState") == 0 ? 1.0f : 0.0f);
    audioSound->SetClip(clip);
    audioSound->Play();
}

}  // namespace game
