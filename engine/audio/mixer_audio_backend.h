#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_backend.h"

namespace engine {

// The sound card, through the platform mixer. Clips are handed to the mixer without a copy, so each
// channel holds its clip until the channel is stopped, replayed or closed.
class MixerAudioBackend final : public AudioBackend {
public:
    MixerAudioBackend();
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    bool Open(int channelCount, std::string& why) override;
    void Play(int channel, std::shared_ptr<const AudioClip> clip, bool loop, float volume) override;
    void Stop(int channel) override;
    void SetVolume(int channel, float volume) override;
    bool IsPlaying(int channel) const override;
    void Close() override;

private:
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace engine
