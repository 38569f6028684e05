#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace engine {

// The one format the output is opened in. The mixer plays clip memory as it is, without converting,
// so only clips in this format can be played; the synthesis helpers make them so.
inline constexpr int kOutputSampleRate = 44100;
inline constexpr int kOutputChannels = 2;

// Sound held in memory: signed 16-bit samples, channels interleaved frame by frame.
class AudioClip {
public:
    // A rate or channel count below 1 is logged and gives an empty clip; samples that do not fill a
    // whole frame at the end are dropped.
    AudioClip(std::string name, int sampleRate, int channels, std::vector<int16_t> samples);

    const std::string& name() const { return name_; }
    int sampleRate() const { return sampleRate_; }
    int channels() const { return channels_; }
    std::span<const int16_t> samples() const { return samples_; }
    size_t frameCount() const { return samples_.size() / static_cast<size_t>(channels_); }
    // Seconds.
    float length() const { return static_cast<float>(static_cast<double>(frameCount()) / sampleRate_); }
    bool IsOutputFormat() const { return sampleRate_ == kOutputSampleRate && channels_ == kOutputChannels; }

private:
    std::string name_;
    int sampleRate_;
    int channels_;
    std::vector<int16_t> samples_;
};

}  // namespace engine
