/*
 * Checks playback requests and hands them to the current audio system, which holds the voices. The
 * source keeps only its settings. Both kinds of play pass through CanPlay first, while stopping,
 * querying and volume changes do nothing or report false when there is no system.
 */
#include "engine/audio/audio_source.h"

#include <spdlog/spdlog.h>

#include "engine/audio/audio_system.h"
#include "engine/audio/volume.h"
#include "engine/core/game_object.h"

namespace engine {

// The volume is stored even without a system; a later Play reads it from the source.
void AudioSource::SetVolume(float volume) {
    volume_ = ClampVolume(volume);
    if (AudioSystem* system = AudioSystem::Current()) system->UpdateVolume(*this);
}

void AudioSource::Play() {
    // The scale of 1 leaves the clip at the source's own volume, and the final false marks it as
    // the replaceable clip voice, not a one-shot.
    if (CanPlay(clip_.get(), "Play")) AudioSystem::Current()->Play(*this, clip_, loop_, 1.0f, false);
}

void AudioSource::Stop() {
    if (AudioSystem* system = AudioSystem::Current()) system->Stop(*this);
}

bool AudioSource::isPlaying() const {
    const AudioSystem* system = AudioSystem::Current();
    return system != nullptr && system->IsPlaying(*this);
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> clip, float volumeScale) {
    if (CanPlay(clip.get(), "PlayOneShot")) {
        AudioSystem::Current()->Play(*this, std::move(clip), false, ClampVolume(volumeScale), true);
    }
}

void AudioSource::OnEnable() {
    if (playOnAwake_ && clip_) Play();
}

// A looping voice has no end time in the system, so without this it would go on sounding after the
// source is switched off.
void AudioSource::OnDisable() {
    Stop();
}

// The order of the tests matters: the system comes first because callers use Current() unchecked
// after a true result, and the null test has to precede the reads of the clip.
bool AudioSource::CanPlay(const AudioClip* clip, const char* call) const {
    const std::string& where = gameObject().name();
    if (AudioSystem::Current() == nullptr) {
        spdlog::error("AudioSource on '{}': {} with no AudioSystem running; nothing plays", where, call);
        return false;
    }
    if (!isActiveAndEnabled()) {
        spdlog::warn("AudioSource on '{}': {} while the source is switched off; nothing plays", where, call);
        return false;
    }
    if (clip == nullptr) {
        spdlog::warn("AudioSource on '{}': {} with no clip; nothing plays", where, call);
        return false;
    }
    if (clip->frameCount() == 0) {
        spdlog::warn("AudioSource on '{}': {} of clip '{}', which holds no samples; nothing plays", where,
                     call, clip->name());
        return false;
    }
    if (!clip->IsOutputFormat()) {
        spdlog::warn(
            "AudioSource on '{}': clip '{}' is {} Hz with {} channels, the output takes {} Hz with {}; "
            "nothing plays",
            where, clip->name(), clip->sampleRate(), clip->channels(), kOutputSampleRate, kOutputChannels);
        return false;
    }
    return true;
}

}  // namespace engine
