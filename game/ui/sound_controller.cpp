#include "game/ui/sound_controller.h"

#include <algorithm>
#include <utility>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "game/services/player_prefs.h"

namespace game {

namespace {

// Float steps of 0.1 do not add up to exactly 1; within this of the goal counts as there, so a full
// fade is ten steps.
constexpr float kVolumeSlack = 1e-4f;

}  // namespace

bool SoundController::IsMusicOn() {
    return PlayerPrefs::GetInt("musicState") == 0;
}

bool SoundController::IsSoundOn() {
    return PlayerPrefs::GetInt("soundState") == 0;
}

void SoundController::Awake() {
    // One controller lives across scene loads; a later scene's copy steps aside.
    if (Instance && Instance.Get() != this) {
        engine::Debug::LogDebug("SoundController on '{}': one is already running; this copy is removed",
                                gameObject().name());
        engine::Destroy(gameObject());
        return;
    }
    Instance = this;
    engine::DontDestroyOnLoad(gameObject());
}

void SoundController::Start() {
    if (Instance.Get() != this) return;
    if (audioMusic) audioMusic->SetVolume(0.0f);
    PlayMusicBgr();
}

void SoundController::PlayMusicBgr() {
    if (!audioMusic) {
        if (!std::exchange(reportedNoMusic_, true)) {
            engine::Debug::LogError("SoundController.PlayMusicBgr on '{}': audioMusic is not set; no music",
                                    gameObject().name());
        }
        return;
    }
    StopCoroutine(delayVolume);
    delayVolume = StartCoroutine(DelayLoadVolumeMusic());
    if (!audioMusic->isPlaying()) {
        engine::Debug::LogDebug("SoundController: music '{}' starts",
                                audioMusic->clip() ? audioMusic->clip()->name() : "(none)");
        audioMusic->Play();
    }
}

void SoundController::PlaySoundByClip(const std::shared_ptr<const engine::AudioClip>& clip) {
    if (!audioSound) {
        engine::Debug::LogError("SoundController.PlaySoundByClip on '{}': audioSound is not set",
                                gameObject().name());
        return;
    }
    audioSound->SetVolume(IsSoundOn() ? 1.0f : 0.0f);
    audioSound->SetClip(clip);
    audioSound->Play();
}

engine::Routine SoundController::DelayLoadVolumeMusic() {
    co_await engine::WaitForSeconds{kFadeStepSeconds};
    if (!audioMusic) co_return;
    const float volume = audioMusic->volume();
    // Aiming above what the source can play would never arrive, and the steps would go on for ever.
    const float full = std::clamp(volumeMusic, 0.0f, 1.0f);
    float next = volume;
    if (!IsMusicOn()) {
        if (volume > 0.0f) next = volume - kFadeStep < kVolumeSlack ? 0.0f : volume - kFadeStep;
    } else if (volume < full) {
        next = full - (volume + kFadeStep) < kVolumeSlack ? full : volume + kFadeStep;
    }
    if (next == volume) co_return;
    audioMusic->SetVolume(next);
    delayVolume = StartCoroutine(DelayLoadVolumeMusic());
}

}  // namespace game
