#include "game/ui/audio_controller.h"

#include <array>

#include "engine/audio/audio_source.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "game/ui/sound_controller.h"

namespace game {

namespace {

constexpr std::array kOperations{engine::Named<&AudioController::PlaySound>("PlaySound")};

}  // namespace

std::span<const engine::NamedOperation> AudioController::NamedOperations() const {
    return kOperations;
}

void AudioController::OnEnable() {
    const engine::AudioSource* source = GetComponent<engine::AudioSource>();
    // A source after this one on the object is switched on after it: play once it is, later this frame.
    if (source != nullptr && !source->isActiveAndEnabled() && source->enabled()) {
        Invoke("PlaySound", 0.0f);
        return;
    }
    PlaySound();
}

void AudioController::PlaySound() {
    engine::AudioSource* source = GetComponent<engine::AudioSource>();
    if (source == nullptr) {
        engine::Debug::LogError("AudioController on '{}': no AudioSource on the object; nothing plays",
                                gameObject().name());
        return;
    }
    source->SetVolume(SoundController::IsSoundOn() ? 1.0f : 0.0f);
    source->Play();
}

}  // namespace game
