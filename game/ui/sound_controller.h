#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace game {

// Music and sound effects for the whole run of the app: one controller, made at start-up, that survives
// scene loads. The music switch never starts or stops the music, it fades the music's volume in steps;
// effects play one at a time on one source, at full volume or silent as the sound switch says. The two
// switches are the preferences "musicState" and "soundState": 0 (or missing) is on, anything else off.
class SoundController : public engine::Component {
public:
    static constexpr float kFadeStepSeconds = 0.02f;
    static constexpr float kFadeStep = 0.1f;

    // The live controller, from its wake on.
    static inline engine::Ref<SoundController> Instance;

    // Set in the scene: the music's source (its clip looping), the one source for effects, and the
    // effect clips.
    engine::Ref<engine::AudioSource> audioMusic;
    engine::Ref<engine::AudioSource> audioSound;
    std::shared_ptr<const engine::AudioClip> sound_melee;
    std::shared_ptr<const engine::AudioClip> sound_bravo;
    // Full music volume; the source cannot go above 1.
    float volumeMusic = 1.0f;
    // The fade step now pending, if any.
    engine::RoutineHandle delayVolume;

    static bool IsMusicOn();
    static bool IsSoundOn();

    void Awake() override;
    // Starts the music from silence, fading in when the switch is on.
    void Start() override;

    // Restarts the fade towards the music switch's state, and starts the music from the beginning of its
    // clip if it is not playing.
    void PlayMusicBgr();
    // Plays `clip` on the effect source, cutting off the effect before it; silent while sound is off.
    void PlaySoundByClip(const std::shared_ptr<const engine::AudioClip>& clip);

    // One fade step after a short wait, which starts the next while the volume is not where the switch
    // wants it; each step reads the switch again, so a fade turns as soon as it changes.
    engine::Routine DelayLoadVolumeMusic();

private:
    bool reportedNoMusic_ = false;
};

}  // namespace game
