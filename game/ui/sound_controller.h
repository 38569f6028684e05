#pragma once

#include <memory>

#include "engine/audio/audio_clip.h"
#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

// Music and sound effects for the whole run of the app. So far the background music and the effects.
class SoundController : public engine::Component {
public:
    static inline engine::Ref<SoundController> Instance;

    // Set in the scene: the music's source, the one source for effects, and the effect clips.
    engine::Ref<engine::AudioSource> audioMusic;
    engine::Ref<engine::AudioSource> audioSound;
    std::shared_ptr<const engine::AudioClip> sound_melee;
    std::shared_ptr<const engine::AudioClip> sound_bravo;

    void Awake() override;

    void PlayMusicBgr();
    // Plays `clip` on the effect source, cutting off the effect before it; silent while sound is off.
    void PlaySoundByClip(const std::shared_ptr<const engine::AudioClip>& clip);
};

}  // namespace game
