/*
 * Shows and flips the music and sound switches, keeping three things in step: the flag, the off
 * mark and the stored preference. Start reads the preferences and passes them through the same two
 * methods the buttons use. The stored value is inverted, with 0 for on.
 */
#include "game/ui/popup_setting.h"

#include "engine/core/debug.h"
#include "game/services/player_prefs.h"
#include "game/ui/sound_controller.h"

namespace game {

void PopupSetting::Start() {
    isMusicOn = PlayerPrefs::GetInt(kMusicStateKey) == 0;
    isSoundOn = PlayerPrefs::GetInt(kSoundStateKey) == 0;
    musicInteract(isMusicOn);
    soundInteract(isSoundOn);
}

void PopupSetting::musicInteract(bool turnOn) {
    if (musicOff) musicOff->SetActive(!turnOn);
    PlayerPrefs::SetInt(kMusicStateKey, turnOn ? 0 : 1);
}

void PopupSetting::soundInteract(bool turnOn) {
    if (soundOff) soundOff->SetActive(!turnOn);
    PlayerPrefs::SetInt(kSoundStateKey, turnOn ? 0 : 1);
}

void PopupSetting::btnMusicClick() {
    musicInteract(!isMusicOn);
    isMusicOn = !isMusicOn;
    engine::Debug::LogDebug("PopupSetting: music {}", isMusicOn ? "on" : "off");
    // The new state is already stored at this point, which matters because the sound controller
    // reads the switch from the preferences.
    if (SoundController::Instance) {
        SoundController::Instance->PlayMusicBgr();
    } else {
        engine::Debug::LogError("PopupSetting.btnMusicClick: no SoundController to apply the music switch");
    }
}

void PopupSetting::btnSoundClick() {
    soundInteract(!isSoundOn);
    isSoundOn = !isSoundOn;
    engine::Debug::LogDebug("PopupSetting: sound {}", isSoundOn ? "on" : "off");
}

void PopupSetting::OnClose() {
    gameObject().SetActive(false);
}

}  // namespace game
