#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/engine_fixture.h"
#include "common/log_capture.h"
#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_system.h"
#include "engine/audio/silent_audio_backend.h"

namespace engine::testing {

using AudioLogCapture = LogCapture;

// A clip of the given length in the output format; a constant non-zero level stands in for sound.
inline std::shared_ptr<const AudioClip> ClipOfLength(std::string name, double seconds) {
    const auto frames = static_cast<size_t>(seconds * kOutputSampleRate);
    return std::make_shared<const AudioClip>(std::move(name), kOutputSampleRate, kOutputChannels,
                                             std::vector<int16_t>(frames * kOutputChannels, 1000));
}

// An engine with an audio system on a silent back-end that keeps a log of its calls.
class AudioTest : public EngineTest {
protected:
    std::unique_ptr<SilentAudioBackend> made = std::make_unique<SilentAudioBackend>(true);
    SilentAudioBackend& backend = *made;
    AudioSystem audio{engine, std::move(made)};
};

}  // namespace engine::testing
