#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_backend.h"

namespace engine {

// Plays nothing. It keeps each channel's state as the calls left it (a sound that ran out is still
// "playing" here: ending sounds is the system's business), and, when asked to, a log of every call.
class SilentAudioBackend final : public AudioBackend {
public:
    enum class CallKind { kOpen, kPlay, kStop, kSetVolume, kClose };
    struct Call {
        CallKind kind;
        int channel = -1;
        std::string clip;  // plays only
        float volume = 0.0f;
        bool loop = false;
    };

    // Headless game runs leave the log off so that it does not grow without end.
    explicit SilentAudioBackend(bool recordCalls = false) : recordCalls_(recordCalls) {}

    bool Open(int channelCount, std::string& why) override;
    void Play(int channel, std::shared_ptr<const AudioClip> clip, bool loop, float volume) override;
    void Stop(int channel) override;
    void SetVolume(int channel, float volume) override;
    bool IsPlaying(int channel) const override;
    void Close() override;

    float volume(int channel) const;
    std::span<const Call> calls() const { return calls_; }
    void ClearCalls() { calls_.clear(); }

private:
    struct Channel {
        bool playing = false;
        float volume = 0.0f;
    };

    const Channel* At(int channel) const;
    // Like At, for a call that changes the channel: a channel that was never opened is logged.
    Channel* Find(int channel);
    void Record(CallKind kind, int channel = -1, std::string_view clip = {}, float volume = 0.0f,
                bool loop = false);

    bool recordCalls_;
    std::vector<Channel> channels_;
    std::vector<Call> calls_;
};

}  // namespace engine
