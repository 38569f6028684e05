/*
 * Stands in for a sound card by keeping a playing flag and a volume per channel, which the calls
 * then change. Calls that change a channel look it up through Find, which logs an index out of
 * range, while queries use At, which answers quietly. Those changing calls reach Record even when
 * the channel was out of range, so the log holds what was asked for, not what took effect.
 */
#include "engine/audio/silent_audio_backend.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {

bool SilentAudioBackend::Open(int channelCount, std::string& /*why*/) {
    // Opening again resets every channel. A negative count gives no channels, yet the record keeps
    // the number as passed: Open(-1) logs -1.
    channels_.assign(static_cast<size_t>(std::max(channelCount, 0)), Channel{});
    Record(CallKind::kOpen, channelCount);
    return true;
}

void SilentAudioBackend::Play(int channel, std::shared_ptr<const AudioClip> clip, bool loop, float volume) {
    // A null clip still marks the channel as playing; only the name in the record is left empty.
    if (Channel* state = Find(channel)) *state = {true, volume};
    Record(CallKind::kPlay, channel, clip ? std::string_view(clip->name()) : std::string_view(), volume,
           loop);
}

void SilentAudioBackend::Stop(int channel) {
    if (Channel* state = Find(channel)) state->playing = false;
    Record(CallKind::kStop, channel);
}

void SilentAudioBackend::SetVolume(int channel, float volume) {
    if (Channel* state = Find(channel)) state->volume = volume;
    Record(CallKind::kSetVolume, channel, {}, volume);
}

bool SilentAudioBackend::IsPlaying(int channel) const {
    const Channel* state = At(channel);
    return state != nullptr && state->playing;
}

void SilentAudioBackend::Close() {
    channels_.clear();
    Record(CallKind::kClose);
}

float SilentAudioBackend::volume(int channel) const {
    const Channel* state = At(channel);
    return state != nullptr ? state->volume : 0.0f;
}

const SilentAudioBackend::Channel* SilentAudioBackend::At(int channel) const {
    return channel >= 0 && static_cast<size_t>(channel) < channels_.size()
               ? &channels_[static_cast<size_t>(channel)]
               : nullptr;
}

SilentAudioBackend::Channel* SilentAudioBackend::Find(int channel) {
    if (At(channel) == nullptr) {
        spdlog::error("SilentAudioBackend: channel {} is not open (there are {})", channel, channels_.size());
        return nullptr;
    }
    return &channels_[static_cast<size_t>(channel)];
}

void SilentAudioBackend::Record(CallKind kind, int channel, std::string_view clip, float volume, bool loop) {
    if (recordCalls_) calls_.push_back({kind, channel, std::string(clip), volume, loop});
}

}  // namespace engine
