/*
 * Works the defeat and settings popups through pointer input: Tap feeds a press and a release at
 * the middle of a button, and the effect is read from the popup, the preferences, the scene count
 * or the audio sources. A stored switch value of 0 means on and 1 means off. The input state and
 * the preference store are shared statics, so the fixture sets them up before building the popups
 * and clears them afterwards. The sound tests add a controller with two sources, on which the
 * switches show as volumes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "common/engine_fixture.h"
#include "content/defeat_setting_popups.h"
#include "content/sounds.h"
#include "engine/audio/audio_source.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/storage/prefs.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/services/player_prefs.h"
#include "game/ui/popup_defeat.h"
#include "game/ui/popup_setting.h"
#include "game/ui/sound_controller.h"

namespace game::testing {
namespace {

// The two popups as the game scene builds them, on an interface canvas of the phone's size, with a
// preference store of the test's own. Taps go through the pointer.
class PopupTest : public engine::testing::EngineTest {
protected:
    PopupTest() {
        // Input is static, so a press left over from an earlier test would otherwise reach this
        // one.
        engine::Input::Reset();
        prefs = engine::Prefs::Open(":memory:");
        PlayerPrefs::SetStore(prefs.get());
        engine.RegisterScene(0, "Start", [](engine::Scene&) {});
        engine.RegisterScene(1, "Game", [this](engine::Scene&) {
            // Counts how often the game scene is built, which is how a repeated load shows up.
            ++gameScenesBuilt;
            engine::GameObject::Create("Level");
        });
        engine::GameObject& canvas = engine::GameObject::Create("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::CanvasScaler>().SetReferenceResolution({1080.0f, 1920.0f});
        engine::GameObject& popups = content::BuildDefeatSettingPopups(canvas.transform());
        // Found by child index, so the constants must match the order in which the popups are
        // built.
        defeat = &popups.transform().GetChild(content::kPopupDefeatChild)->gameObject();
        setting = &popups.transform().GetChild(content::kPopupSettingChild)->gameObject();
    }
    // Shuts the engine down while the store is still set, then clears the store's pointer. The
    // body runs before the members are destroyed, so PlayerPrefs never keeps a pointer to a freed
    // store.
    ~PopupTest() override {
        engine.Shutdown();
        PlayerPrefs::SetStore(nullptr);
        engine::Input::Reset();
    }

    void Tap(const engine::GameObject& object) {
        const auto corners = object.GetComponent<engine::RectTransform>()->GetWorldCorners();
        // Corners 0 and 2 lie diagonally opposite, so their mean is the middle of the rectangle.
        const glm::vec2 at = (corners[0] + corners[2]) * 0.5f;
        engine::Input::Feed().PointerDown(at);
        // A frame between press and release lets the interface see them as two separate events.
        Step();
        engine::Input::Feed().PointerUp(at);
        Step();
    }

    PopupSetting& Settings() const { return *setting->GetComponent<PopupSetting>(); }
    // The switch buttons carry the off marks.
    const engine::GameObject& MusicButton() const {
        return Settings().musicOff->transform().parent()->gameObject();
    }
    const engine::GameObject& SoundButton() const {
        return Settings().soundOff->transform().parent()->gameObject();
    }
    // The frame after activation lets the popup take its opening state before a test reads it.
    void Open() {
        setting->SetActive(true);
        Step();
    }

    engine::UiSystem ui{engine};
    engine::TweenSystem tweens{engine};
    std::unique_ptr<engine::Prefs> prefs;
    engine::GameObject* defeat = nullptr;
    engine::GameObject* setting = nullptr;
    int gameScenesBuilt = 0;
};

TEST_F(PopupTest, ReplayLoadsTheGameSceneOnceHoweverOftenItIsTapped) {
    defeat->SetActive(true);
    Step();
    engine::Button& replay = *defeat->GetComponent<PopupDefeat>()->buttonReplay;
    Tap(replay.gameObject());
    // A second tap before the new scene is in.
    replay.Click();
    Tap(replay.gameObject());
    // Leaves time for a second load, had one been queued, to build the scene again and raise the
    // count to 2.
    Step(5);
    EXPECT_EQ(gameScenesBuilt, 1);
    EXPECT_EQ(engine.activeScene().buildIndex(), 1);
}

TEST_F(PopupTest, AFreshInstallOpensWithBothSwitchesOnAndStoresThem) {
    EXPECT_FALSE(setting->activeSelf()) << "hidden until the settings button opens it";
    Open();
    EXPECT_TRUE(Settings().isMusicOn);
    EXPECT_TRUE(Settings().isSoundOn);
    EXPECT_FALSE(Settings().musicOff->activeSelf());
    EXPECT_FALSE(Settings().soundOff->activeSelf());
    ASSERT_TRUE(PlayerPrefs::HasKey("musicState"));
    ASSERT_TRUE(PlayerPrefs::HasKey("soundState"));
    // The default of -1 would give away a missing key; a stored 0 means the switch is on.
    EXPECT_EQ(PlayerPrefs::GetInt("musicState", -1), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("soundState", -1), 0);
}

TEST_F(PopupTest, OpensWithTheStoredSwitchesAndKeepsItsOwnUntilTheSceneGoes) {
    // Stored before the first opening, as off. The sound key is left out, so sound falls back to
    // on.
    PlayerPrefs::SetInt("musicState", 1);
    Open();
    EXPECT_FALSE(Settings().isMusicOn);
    EXPECT_TRUE(Settings().musicOff->activeSelf());
    EXPECT_FALSE(Settings().soundOff->activeSelf());

    Tap(setting->transform().Find("Card/ButtonClose")->gameObject());
    EXPECT_FALSE(setting->activeSelf());
    // Read only at the first opening of a scene.
    PlayerPrefs::SetInt("musicState", 0);
    // The store now says on, yet the popup still shows off: it keeps the state it read at its
    // first opening.
    Open();
    EXPECT_FALSE(Settings().isMusicOn);
    EXPECT_TRUE(Settings().musicOff->activeSelf());
}

// Music and effects as the start-up scene sets them up, with the switches applied through the popup.
class PopupSoundTest : public PopupTest {
protected:
    PopupSoundTest() {
        engine::GameObject& object = engine::GameObject::Create("SoundController");
        sounds = &object.AddComponent<SoundController>();
        music = &object.AddComponent<engine::AudioSource>();
        music->SetClip(content::BravoClip());
        music->SetLoop(true);
        // With automatic play off, music heard later was not started by the source itself.
        music->SetPlayOnAwake(false);
        sounds->audioMusic = music;
        sounds->audioSound = &object.AddComponent<engine::AudioSource>();
        sounds->audioSound->SetPlayOnAwake(false);
        sounds->sound_melee = content::MeleeClip();
    }

    // Tests read playing state and volume from the sources, so no audible output is needed.
    engine::AudioSystem audio{engine, engine::AudioOutput::kSilent};
    SoundController* sounds = nullptr;
    engine::AudioSource* music = nullptr;
};

TEST_F(PopupSoundTest, TheMusicSwitchFadesTheMusicOutAndInWhileItPlaysOn) {
    Open();
    // 60 frames are one second, enough for a fade to end. The preference and the off mark change
    // with the tap, but the volume only reaches its target after this wait.
    Step(60);
    ASSERT_FLOAT_EQ(music->volume(), 1.0f);

    Tap(MusicButton());
    EXPECT_EQ(PlayerPrefs::GetInt("musicState"), 1);
    EXPECT_TRUE(Settings().musicOff->activeSelf());
    Step(60);
    EXPECT_FLOAT_EQ(music->volume(), 0.0f);
    EXPECT_TRUE(music->isPlaying()) << "the switch silences the music, it does not stop it";

    Tap(MusicButton());
    EXPECT_EQ(PlayerPrefs::GetInt("musicState"), 0);
    EXPECT_FALSE(Settings().musicOff->activeSelf());
    Step(60);
    EXPECT_FLOAT_EQ(music->volume(), 1.0f);
}

TEST_F(PopupSoundTest, TheSoundSwitchSilencesTheNextEffect) {
    Open();
    Tap(SoundButton());
    EXPECT_EQ(PlayerPrefs::GetInt("soundState"), 1);
    EXPECT_TRUE(Settings().soundOff->activeSelf());
    // The effect still plays when switched off, only at volume 0. The volume is read right after
    // the call with no frame between, so it has to be applied as the clip starts and not by a
    // fade.
    sounds->PlaySoundByClip(sounds->sound_melee);
    EXPECT_TRUE(sounds->audioSound->isPlaying());
    EXPECT_FLOAT_EQ(sounds->audioSound->volume(), 0.0f);

    Tap(SoundButton());
    EXPECT_EQ(PlayerPrefs::GetInt("soundState"), 0);
    EXPECT_FALSE(Settings().soundOff->activeSelf());
    // Played again because the volume is checked on the next effect after the switch, not on the
    // one started before it.
    sounds->PlaySoundByClip(sounds->sound_melee);
    EXPECT_FLOAT_EQ(sounds->audioSound->volume(), 1.0f);
}

}  // namespace
}  // namespace game::testing
