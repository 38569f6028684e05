#include "content/sounds.h"

#include <array>

#include "engine/audio/synth.h"

namespace content {

namespace {

// 120 beats a minute gives beats of exactly 22050 frames, so every note starts on a whole frame and the
// loop's length is exact.
constexpr float kBeat = 60.0f / kMusicBeatsPerMinute;
constexpr float kEighth = kBeat / 2.0f;
constexpr int kBars = kMusicBeats / 4;
constexpr int kRest = -1;

struct Note {
    int pitch;    // MIDI, or kRest
    int eighths;  // length
};

// I V vi IV, then I V IV V: the last bar leans back into the first, so the loop sounds like a loop.
constexpr std::array<std::array<int, 3>, kBars> kChords{{
    {60, 64, 67},  // C
    {59, 62, 67},  // G
    {60, 64, 69},  // Am
    {60, 65, 69},  // F
    {60, 64, 67},  // C
    {59, 62, 67},  // G
    {60, 65, 69},  // F
    {59, 62, 67},  // G
}};
constexpr std::array<int, kBars> kBassRoots{36, 43, 45, 41, 36, 43, 41, 43};

constexpr std::array kMelody{
    Note{76, 2}, Note{79, 2}, Note{84, 2}, Note{79, 2},                  // C
    Note{86, 3}, Note{83, 1}, Note{79, 2}, Note{83, 2},                  // G
    Note{84, 2}, Note{81, 2}, Note{76, 2}, Note{81, 2},                  // Am
    Note{81, 3}, Note{79, 1}, Note{77, 2}, Note{81, 2},                  // F
    Note{79, 2}, Note{76, 1}, Note{79, 1}, Note{84, 2},    Note{88, 2},  // C
    Note{86, 2}, Note{83, 2}, Note{79, 2}, Note{86, 2},                  // G
    Note{84, 2}, Note{81, 2}, Note{77, 2}, Note{81, 2},                  // F
    Note{83, 2}, Note{86, 2}, Note{79, 3}, Note{kRest, 1},               // G
};

std::shared_ptr<const engine::AudioClip> BuildMusic() {
    engine::ClipBuilder music("music_bgr");
    const float loopSeconds = kBeat * kMusicBeats;
    // The length first, so the clip is exactly the loop whatever its last note does.
    music.Rest(loopSeconds);

    // Melody: a triangle for the body and a quiet square an octave up for sparkle; the small gap before
    // each next note keeps repeated pitches apart.
    float at = 0.0f;
    for (const Note& note : kMelody) {
        const float length = kEighth * static_cast<float>(note.eighths);
        if (note.pitch != kRest) {
            const float held = length - 0.03f;
            const float frequency = engine::NoteFrequency(note.pitch);
            music.Add({engine::Waveform::kTriangle, frequency, held, 0.2f, 0.006f, 0.08f}, at);
            music.Add({engine::Waveform::kSquare, frequency * 2.0f, held * 0.6f, 0.025f, 0.004f, 0.08f}, at);
        }
        at += length;
    }

    for (int bar = 0; bar < kBars; ++bar) {
        const float barStart = kBeat * 4.0f * static_cast<float>(bar);
        // Bass: root and octave bouncing in eighths.
        for (int eighth = 0; eighth < 8; ++eighth) {
            const int pitch = kBassRoots[bar] + (eighth % 2 == 0 ? 0 : 12);
            music.Add({engine::Waveform::kTriangle, engine::NoteFrequency(pitch), kEighth - 0.02f, 0.2f,
                       0.004f, 0.06f},
                      barStart + kEighth * static_cast<float>(eighth));
        }
        // Chord stabs on the off-beats.
        for (int beat = 0; beat < 4; ++beat) {
            for (const int pitch : kChords[bar]) {
                music.Add(
                    {engine::Waveform::kTriangle, engine::NoteFrequency(pitch), 0.16f, 0.045f, 0.004f, 0.1f},
                    barStart + kBeat * static_cast<float>(beat) + kEighth);
            }
        }
        // Beat: kick on 1 and 3, snare on 2 and 4, a hat on every off-beat.
        for (int beat = 0; beat < 4; ++beat) {
            const float beatStart = barStart + kBeat * static_cast<float>(beat);
            if (beat % 2 == 0) {
                music.Add({engine::Waveform::kSine, 55.0f, 0.16f, 0.35f, 0.002f, 0.14f}, beatStart);
                music.Add({engine::Waveform::kSine, 110.0f, 0.05f, 0.15f, 0.001f, 0.045f}, beatStart);
            } else {
                music.Add({engine::Waveform::kNoise, 0.0f, 0.12f, 0.12f, 0.001f, 0.11f}, beatStart);
            }
            music.Add({engine::Waveform::kNoise, 0.0f, 0.03f, 0.04f, 0.001f, 0.028f}, beatStart + kEighth);
        }
    }
    return music.Build();
}

}  // namespace

std::shared_ptr<const engine::AudioClip> MusicClip() {
    static const auto clip = BuildMusic();
    return clip;
}

std::shared_ptr<const engine::AudioClip> MeleeClip() {
    static const auto clip = [] {
        engine::ClipBuilder melee("sound_melee");
        // Together below full scale, so the smack is never flattened.
        melee.Add({engine::Waveform::kSine, 110.0f, 0.12f, 0.6f, 0.002f, 0.09f}, 0.0f);
        melee.Add({engine::Waveform::kNoise, 0.0f, 0.06f, 0.3f, 0.001f, 0.05f}, 0.0f);
        return melee.Build();
    }();
    return clip;
}

std::shared_ptr<const engine::AudioClip> BravoClip() {
    static const auto clip = [] {
        engine::ClipBuilder bravo("sound_bravo");
        // C, E, G, then the high C held over a chord.
        float at = 0.0f;
        for (const int note : {72, 76, 79}) {
            bravo.Add({engine::Waveform::kTriangle, engine::NoteFrequency(note), 0.14f, 0.35f, 0.005f, 0.04f},
                      at);
            at += 0.12f;
        }
        for (const int note : {72, 76, 79, 84}) {
            bravo.Add({engine::Waveform::kTriangle, engine::NoteFrequency(note), 0.7f, 0.22f, 0.01f, 0.45f},
                      at);
        }
        bravo.Add({engine::Waveform::kNoise, 0.0f, 0.5f, 0.06f, 0.05f, 0.4f}, at);
        return bravo.Build();
    }();
    return clip;
}

std::shared_ptr<const engine::AudioClip> ClickClip() {
    static const auto clip = [] {
        engine::ClipBuilder click("sound_click");
        click.Add({engine::Waveform::kSine, 1320.0f, 0.045f, 0.4f, 0.001f, 0.04f}, 0.0f);
        click.Add({engine::Waveform::kNoise, 0.0f, 0.012f, 0.1f, 0.001f, 0.01f}, 0.0f);
        return click.Build();
    }();
    return clip;
}

std::shared_ptr<const engine::AudioClip> CoinClip() {
    static const auto clip = [] {
        engine::ClipBuilder coin("sound_coin");
        coin.Append({engine::Waveform::kSquare, engine::NoteFrequency(83), 0.07f, 0.18f, 0.002f, 0.01f});
        coin.Append({engine::Waveform::kSquare, engine::NoteFrequency(88), 0.28f, 0.18f, 0.002f, 0.24f});
        return coin.Build();
    }();
    return clip;
}

}  // namespace content
