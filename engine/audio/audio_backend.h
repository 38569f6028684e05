#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_clip.h"

namespace engine {

// Where the audio system sends sound. The system owns timing and picks the channel of every sound;
// a back-end only starts, stops and sets the gain of numbered channels, in the output format.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // Opens the output with channels 0 .. channelCount-1; false, with the reason in `why`, if it cannot.
    virtual bool Open(int channelCount, std::string& why) = 0;
    // Replaces whatever the channel was playing. The back-end keeps the clip alive while it may read it.
    virtual void Play(int channel, std::shared_ptr<const AudioClip> clip, bool loop, float volume) = 0;
    virtual void Stop(int channel) = 0;
    virtual void SetVolume(int channel, float volume) = 0;
    virtual bool IsPlaying(int channel) const = 0;
    virtual void Close() = 0;
};

}  // namespace engine
