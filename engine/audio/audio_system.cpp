/*
 * Maps sources onto a fixed set of numbered back-end channels, with one voice per channel
 * recording the source, clip, start time and scale. Play claims a channel, and Animate frees it
 * once the clip has run out or the back-end reports it finished. The gain of a voice is always
 * worked out by VolumeOf, so changes to the source, overall volume or pause state are pushed out
 * by recomputing it for the active voices.
 */
#include "engine/audio/audio_system.h"

#include <spdlog/spdlog.h>

#include <string>
#include <utility>

#include "engine/audio/audio_source.h"
#include "engine/audio/mixer_audio_backend.h"
#include "engine/audio/silent_audio_backend.h"
#include "engine/audio/volume.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace engine {

namespace {

std::unique_ptr<AudioBackend> MakeBackend(AudioOutput output) {
    if (output == AudioOutput::kDevice) return std::make_unique<MixerAudioBackend>();
    return std::make_unique<SilentAudioBackend>();
}

// Guarantees a non-null back-end, since the rest of the class calls it without checking.
std::unique_ptr<AudioBackend> OrSilent(std::unique_ptr<AudioBackend> backend) {
    return backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

}  // namespace

AudioSystem::AudioSystem(Engine& engine, AudioOutput output) : AudioSystem(engine, MakeBackend(output)) {}

AudioSystem::AudioSystem(Engine& engine, std::unique_ptr<AudioBackend> backend)
    : engine_(engine), backend_(OrSilent(std::move(backend))) {
    std::string why;
    if (!backend_->Open(kChannelCount, why)) {
        spdlog::warn("AudioSystem: the audio output cannot be opened ({}); the game runs without sound", why);
        // Replacing the back-end keeps the voice bookkeeping working, so sources need no special
        // case when there is no output.
        backend_ = std::make_unique<SilentAudioBackend>();
        backend_->Open(kChannelCount, why);
    }
    if (current_ != nullptr)
        spdlog::error("AudioSystem: a second audio system was created; the newest one is current");
    current_ = this;
    engine_.AddSystem(*this);
}

AudioSystem::~AudioSystem() {
    engine_.RemoveSystem(*this);
    if (current_ == this) current_ = nullptr;
    // Closed after leaving the engine's list and giving up the current pointer, so sources no
    // longer find this system through Current() while its output shuts down.
    backend_->Close();
}

void AudioSystem::SetVolume(float volume) {
    volume_ = ClampVolume(volume);
    ApplyVolumes();
}

// Pausing changes gains only: voices keep their channels and are not stopped, so unpausing
// restores their volumes through the same path.
void AudioSystem::OnPause(bool paused) {
    paused_ = paused;
    ApplyVolumes();
}

void AudioSystem::ApplyVolumes() {
    for (int channel = 0; channel < kChannelCount; ++channel) {
        const Voice& voice = voices_[channel];
        if (voice.active) backend_->SetVolume(channel, VolumeOf(voice));
    }
}

void AudioSystem::Animate(float /*deltaTime*/, float /*unscaledDeltaTime*/) {
    // Must be the same clock that Play stamps startTime with, or the elapsed time would be
    // meaningless.
    const double now = engine_.clock().unscaledTime;
    for (int channel = 0; channel < kChannelCount; ++channel) {
        Voice& voice = voices_[channel];
        if (!voice.active) continue;
        // A clip of 66150 frames at 44100 Hz lasts 1.5 s, so a voice started at 10.0 is freed in
        // the first step at or after 11.5. Looping voices skip this test and end only through
        // Stop, a replay or the back-end.
        const double length = static_cast<double>(voice.clip->frameCount()) / voice.clip->sampleRate();
        // The device may also finish first, after a stall longer than the engine lets a frame be.
        if ((!voice.loop && now - voice.startTime >= length) || !backend_->IsPlaying(channel))
            voice = Voice{};
    }
}

void AudioSystem::Play(AudioSource& source, std::shared_ptr<const AudioClip> clip, bool loop,
                       float volumeScale, bool oneShot) {
    const int channel = FindChannel(source, oneShot);
    // No sounding voice is cut off to make room; the new sound is the one dropped.
    if (channel < 0) {
        spdlog::warn("AudioSystem: all {} channels are busy; '{}' on '{}' is not played", kChannelCount,
                     clip->name(), source.gameObject().name());
        return;
    }
    Voice& voice = voices_[channel];
    // Overwrites the whole record, so a replayed clip also gets a fresh start time and is not
    // ended by the old one.
    voice = {Ref<AudioSource>(source),
             std::move(clip),
             engine_.clock().unscaledTime,
             volumeScale,
             loop,
             oneShot,
             true};
    // Uses the clip in the voice because the parameter has been moved from, and VolumeOf needs the
    // record filled in first.
    backend_->Play(channel, voice.clip, loop, VolumeOf(voice));
}

// Goes through every channel without stopping at the first match, since one source can hold its
// clip and several one-shots at once.
void AudioSystem::Stop(const AudioSource& source) {
    for (int channel = 0; channel < kChannelCount; ++channel) {
        Voice& voice = voices_[channel];
        if (voice.active && voice.source == &source) {
            backend_->Stop(channel);
            voice = Voice{};
        }
    }
}

bool AudioSystem::IsPlaying(const AudioSource& source) const {
    for (const Voice& voice : voices_) {
        if (voice.active && voice.source == &source) return true;
    }
    return false;
}

void AudioSystem::UpdateVolume(const AudioSource& source) {
    for (int channel = 0; channel < kChannelCount; ++channel) {
        const Voice& voice = voices_[channel];
        if (voice.active && voice.source == &source) backend_->SetVolume(channel, VolumeOf(voice));
    }
}

// A replayed clip keeps its channel; anything else takes the first free one.
int AudioSystem::FindChannel(const AudioSource& source, bool oneShot) const {
    // One-shots skip this search, so they overlap each other and the clip instead of replacing
    // anything.
    if (!oneShot) {
        for (int channel = 0; channel < kChannelCount; ++channel) {
            const Voice& voice = voices_[channel];
            if (voice.active && !voice.oneShot && voice.source == &source) return channel;
        }
    }
    for (int channel = 0; channel < kChannelCount; ++channel) {
        if (!voices_[channel].active) return channel;
    }
    return -1;
}

// Multiplies the source's volume, the play's scale and the overall volume: 0.5 * 0.5 * 0.8 gives
// 0.2. The result is 0 while paused or when the reference no longer yields a source.
float AudioSystem::VolumeOf(const Voice& voice) const {
    const AudioSource* source = voice.source.Get();
    if (paused_) return 0.0f;
    return source != nullptr ? ClampVolume(source->volume() * voice.volumeScale * volume_) : 0.0f;
}

}  // namespace engine
