#pragma once

#include <string_view>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace game {

// The settings popup: switches music and sound effects on and off. The switches live in the preference
// storage (0 = on, also when missing), where the sound controller reads them.
class PopupSetting : public engine::Component {
public:
    static constexpr std::string_view kMusicStateKey = "musicState";
    static constexpr std::string_view kSoundStateKey = "soundState";

    bool isMusicOn = true;
    bool isSoundOn = true;
    // Set in the scene: the off marks on the two buttons, shown while their switch is off.
    engine::Ref<engine::GameObject> soundOff;
    engine::Ref<engine::GameObject> musicOff;

    void Start() override;

    void musicInteract(bool turnOn);
    void soundInteract(bool turnOn);
    // Bound to the music button, the sound button and the close button in the scene.
    void btnMusicClick();
    void btnSoundClick();
    void OnClose();
};

}  // namespace game
