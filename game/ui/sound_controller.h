#pragma once

#include "engine/audio/audio_source.h"
#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

// Music and sound effects for the whole run of the app. So far only the background music.
class SoundController : public engine::Component {
public:
    static inline engine::Ref<SoundController> Instance;

    // Plays the background music (set in the scene).
    engine::Ref<engine::AudioSource> audioMusic;

    void Awake() override;

    void PlayMusicBgr();
};

}  // namespace game
