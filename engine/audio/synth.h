#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_clip.h"

namespace engine {

enum class Waveform { kSine, kSquare, kTriangle, kNoise };

// One synthesised note. Its envelope rises linearly over `attack` seconds and falls linearly over the
// last `decay` seconds, so notes start and end without a click; if the two overlap they share the note.
struct Tone {
    Waveform waveform = Waveform::kSine;
    float frequency = 440.0f;  // Hz; noise has none
    float duration = 0.25f;    // seconds
    float volume = 0.5f;       // peak gain, 0..1
    float attack = 0.005f;
    float decay = 0.05f;
};

// Frequency of a note on the MIDI scale: 69 is A4 (440 Hz), 60 middle C, one step a semitone.
float NoteFrequency(int note);

// Composes a clip in the output format from tones: Append lays them end to end, Add mixes one in at
// any time so tones can overlap (chords, a bass under a melody). Noise is the same on every build.
class ClipBuilder {
public:
    explicit ClipBuilder(std::string name);

    // A tone with no duration, or a pitched tone with no frequency, is logged and left out.
    ClipBuilder& Add(const Tone& tone, float startSeconds);
    // Starts where the clip ends now: after the last tone or rest.
    ClipBuilder& Append(const Tone& tone);
    ClipBuilder& Rest(float seconds);

    float length() const { return static_cast<float>(static_cast<double>(endFrame_) / kOutputSampleRate); }
    // Where tones together go past full scale the samples are held at full scale rather than wrapping.
    std::shared_ptr<const AudioClip> Build() const;

private:
    void Render(const Tone& tone, size_t startFrame);

    std::string name_;
    std::vector<float> mix_;  // one channel; Build copies it to every output channel
    size_t endFrame_ = 0;
    uint32_t noiseState_ = 0x9E3779B9u;
};

}  // namespace engine
