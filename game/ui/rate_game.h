#pragma once

#include <functional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/ui/rate_game_settings.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace game {

// The rate-the-app prompt for the whole run of the app. It decides from the counters of SaveValues
// whether to ask for a rating, and it is the step that starts the next level: every way out of
// ShowRatePopup ends with the asynchronous load of the game scene.
class RateGame : public engine::Component {
public:
    static constexpr int kGameSceneIndex = 1;
    static constexpr const char* kSettingsPath = "RateGameSettingsData";

    static inline engine::Ref<RateGame> instance;

    // The settings asset, owned by the resource registry; loaded on first need when not set.
    game::RateGameSettings* rateGameSettings = nullptr;
    // Called once when the rating popup has closed.
    std::function<void()> PopupClosed;

    // Made on first use, in an object that survives scene loads; the first use of a run counts a session.
    static RateGame* Instance();

    void Start() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;

    // The settings asset, loaded when missing; null (with a warning) when the game has none.
    game::RateGameSettings* RateGameSettings();
    void IncreaseCustomEvents();
    // Shows the prompt when its conditions are met; either way the next level's scene load follows.
    void ShowRatePopup(std::function<void()> PopupClosed = {});
    // Opens the popup without testing the conditions.
    void ForceShowRatePopup(std::function<void()> PopupClosed = {});
    bool CanShowRate();
    // The store page: "market://details?id=" and the store identifier.
    void OpenUrl();
    void NeverShowPopup();
    void RatePopupWasClosed();
    // The asynchronous load of the game scene that starts the next level.
    void LoadGameScene();

    // The canvas copy holding the open popup; empty once it is gone.
    engine::GameObject* popupCanvas() const;

private:
    void ApplyRemoteThresholds();
    void OpenPopup();
    void LoadPopup(const engine::GameObject& canvasTemplate, const engine::GameObject& popupTemplate);
    // Play time of this run not yet added to "TimeSinceStart".
    double UncountedPlayTime() const;
    void CountPlayTime();

    bool thresholdsApplied_ = false;
    // The scaled clock's reading up to which this run's play time is already in "TimeSinceStart" (or,
    // after a showing, no longer counts).
    double playTimeCounted_ = 0.0;
    engine::Ref<engine::GameObject> popupCanvas_;
};

// What both rating popups share.
namespace rate_popup {

// The label shows `text`; an empty text hides the label's parent object (its button) instead.
void ShowOrHideButton(const engine::Ref<engine::Text>& label, const std::string& text);
// The button that is the label's parent object, or null.
engine::Button* ButtonOf(const engine::Ref<engine::Text>& label);
// Plays the popup's "Close" animation, removes its canvas copy once it has run and calls the popup's
// "CloseEvent" by name as it ends.
void Close(engine::Component& popup);

}  // namespace rate_popup

}  // namespace game
