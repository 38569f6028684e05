/*
 * Renders tones as floating-point samples added into one buffer and turns them into 16-bit frames
 * only in Build. Add and Append differ just in the start frame they give Render. Rest moves the
 * end forward without touching the buffer, which may therefore be shorter than the clip. The noise
 * state carries on from one tone to the next, so the order of calls decides which noise each tone
 * gets.
 */
#include "engine/audio/synth.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "engine/audio/volume.h"

namespace engine {

namespace {

// Rounds to the nearest frame. Negative and not-a-number lengths give 0, as neither compares
// greater than zero.
size_t SecondsToFrames(float seconds) {
    return seconds > 0.0f
               ? static_cast<size_t>(std::llround(static_cast<double>(seconds) * kOutputSampleRate))
               : 0;
}

// Position within the current period, 0..1, computed from the frame index so long notes do not drift.
double Phase(size_t frame, float frequency) {
    const double cycles = static_cast<double>(frame) * frequency / kOutputSampleRate;
    return cycles - std::floor(cycles);
}

}  // namespace

float NoteFrequency(int note) {
    // Twelve steps double the frequency: note 81 gives 440 * 2^(12/12) = 880 Hz, note 57 gives 220
    // Hz.
    return 440.0f * std::exp2(static_cast<float>(note - 69) / 12.0f);
}

ClipBuilder::ClipBuilder(std::string name) : name_(std::move(name)) {}

ClipBuilder& ClipBuilder::Add(const Tone& tone, float startSeconds) {
    Render(tone, SecondsToFrames(startSeconds));
    return *this;
}

ClipBuilder& ClipBuilder::Append(const Tone& tone) {
    Render(tone, endFrame_);
    return *this;
}

ClipBuilder& ClipBuilder::Rest(float seconds) {
    endFrame_ += SecondsToFrames(seconds);
    return *this;
}

void ClipBuilder::Render(const Tone& tone, size_t startFrame) {
    const size_t frames = SecondsToFrames(tone.duration);
    const bool pitched = tone.waveform != Waveform::kNoise;
    if (frames == 0 || (pitched && !(tone.frequency > 0.0f))) {
        spdlog::warn("ClipBuilder '{}': a tone of {} s at {} Hz makes no sound and is left out", name_,
                     tone.duration, tone.frequency);
        // The end has not moved yet, so a following Append starts where this tone would have.
        return;
    }
    double attack = static_cast<double>(SecondsToFrames(tone.attack));
    double decay = static_cast<double>(SecondsToFrames(tone.decay));
    if (attack + decay > static_cast<double>(frames)) {
        // Both ramps shrink by the same factor until they just fill the note: 300 frames of attack
        // and 900 of decay in a 600-frame note become 150 and 450.
        const double share = static_cast<double>(frames) / (attack + decay);
        attack *= share;
        decay *= share;
    }
    const float volume = ClampVolume(tone.volume);
    // The maximum keeps a tone mixed into the middle from shortening the clip; growing the buffer
    // fills any gap left by a rest with silence.
    endFrame_ = std::max(endFrame_, startFrame + frames);
    if (mix_.size() < endFrame_) mix_.resize(endFrame_, 0.0f);

    for (size_t i = 0; i < frames; ++i) {
        double wave = 0.0;
        switch (tone.waveform) {
            case Waveform::kSine:
                wave = std::sin(2.0 * std::numbers::pi * Phase(i, tone.frequency));
                break;
            case Waveform::kSquare:
                wave = Phase(i, tone.frequency) < 0.5 ? 1.0 : -1.0;
                break;
            case Waveform::kTriangle:
                // Runs from -1 at phase 0 through 0 at 0.25 to 1 at 0.5, then back down.
                wave = 1.0 - 4.0 * std::abs(Phase(i, tone.frequency) - 0.5);
                break;
            case Waveform::kNoise:
                // xorshift32: cheap, and the same sequence on every machine.
                noiseState_ ^= noiseState_ << 13;
                noiseState_ ^= noiseState_ >> 17;
                noiseState_ ^= noiseState_ << 5;
                // The state is at most 4294967295, twice the divisor, so the result stays between
                // -1 and 1.
                wave = static_cast<double>(noiseState_) / 2147483647.5 - 1.0;
                break;
        }
        const double position = static_cast<double>(i);
        // Reaches 0 on the last frame, so a tone with a decay ends at exactly zero.
        const double remaining = static_cast<double>(frames - 1 - i);
        double envelope = 1.0;
        if (attack > 0.0) envelope = std::min(envelope, position / attack);
        if (decay > 0.0) envelope = std::min(envelope, remaining / decay);
        mix_[startFrame + i] += static_cast<float>(wave * envelope * volume);
    }
}

std::shared_ptr<const AudioClip> ClipBuilder::Build() const {
    std::vector<int16_t> samples(endFrame_ * kOutputChannels);
    for (size_t frame = 0; frame < endFrame_; ++frame) {
        // Frames beyond the buffer come from a trailing rest.
        const float value = frame < mix_.size() ? mix_[frame] : 0.0f;
        const auto sample =
            static_cast<int16_t>(std::lround(std::clamp(value * 32767.0f, -32768.0f, 32767.0f)));
        std::fill_n(samples.begin() + static_cast<std::ptrdiff_t>(frame * kOutputChannels), kOutputChannels,
                    sample);
    }
    return std::make_shared<const AudioClip>(name_, kOutputSampleRate, kOutputChannels, std::move(samples));
}

}  // namespace engine
