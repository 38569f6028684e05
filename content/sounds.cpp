#include "content/sounds.h"

#include "engine/audio/synth.h"

namespace content {

std::shared_ptr<const engine::AudioClip> MeleeClip() {
    static const auto clip = [] {
        engine::ClipBuilder melee("sound_melee");
        melee.Add({engine::Waveform::kSine, 110.0f, 0.12f, 0.7f, 0.002f, 0.09f}, 0.0f);
        melee.Add({engine::Waveform::kNoise, 0.0f, 0.06f, 0.35f, 0.001f, 0.05f}, 0.0f);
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

}  // namespace content
