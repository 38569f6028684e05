/*
 * Takes ownership of the samples and repairs bad input on construction, so that the accessors can
 * divide by the rate and channel count without checking them.
 */
#include "engine/audio/audio_clip.h"

#include <spdlog/spdlog.h>

#include <utility>

namespace engine {

AudioClip::AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples)
    : name_(std::move(name)), sampleRate_(sampleRate), channels_(channels), samples_(std::move(samples)) {
    if (sampleRate_ < 1 || channels_ < 1) {
        spdlog::error("AudioClip '{}': {} Hz with {} channels cannot be played; the clip is left empty",
                      name_, sampleRate_, channels_);
        // Valid values replace the bad ones because frameCount() and length() divide by them.
        sampleRate_ = kOutputSampleRate;
        channels_ = kOutputChannels;
        samples_.clear();
        return;
    }
    // With 2 channels, 7 samples leave 1 over; it is dropped and 3 frames remain.
    const size_t partial = samples_.size() % static_cast<size_t>(channels_);
    if (partial != 0) {
        spdlog::warn("AudioClip '{}': {} samples do not fill a whole frame at the end and are dropped", name_,
                     partial);
        samples_.resize(samples_.size() - partial);
    }
}

}  // namespace engine
