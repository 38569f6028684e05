/*
 * Decides whether to ask for a rating after a level, and either opens the prompt or loads the game
 * scene straight away. Instance makes one object that survives scene switches and counts a session
 * as it does. ShowRatePopup applies the remote thresholds, checks the conditions against the
 * counters in SaveValues, then opens a canvas on top of the others. Play time is kept as a running
 * clock and moved into SaveValues on pause and quit. The rate_popup functions at the end are
 * helpers for the popups themselves, covering their labels, buttons and closing.
 */
#include "game/ui/rate_game.h"

#include <algorithm>
#include <glm/vec2.hpp>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/text.h"
#include "game/services/remote_config_control.h"
#include "game/ui/save_values.h"
#include "game/ui/stars_popup.h"
#include "game/ui/yes_no_popup.h"
#include "platform/core/services.h"
#include "platform/device/device.h"

namespace game {

namespace {

// Sorting orders from here up belong to the device's own layers (ad overlays, toasts), which stand for
// views drawn above the app: the prompt stays under them, so a banner or a notice still shows on top.
constexpr int kDeviceOverlayOrder = 30000;
constexpr int kOrderWithoutCanvas = 2;
constexpr glm::vec2 kPortraitReference{1080.0f, 1920.0f};
constexpr glm::vec2 kLandscapeReference{1920.0f, 1080.0f};
constexpr const char* kStoreLink = "market://details?id=";

// Gives the order one above the highest canvas below the device layers: canvases at 0, 5 and 30000
// give 6. If no canvas counts, the result is 2.
int PopupSortingOrder() {
    int highest = std::numeric_limits<int>::min();
    std::vector<engine::GameObject*> unused;
    // The search serves only as a walk over the objects: the callback notes the orders, returns
    // false each time, and the result list is not read.
    engine::Engine::Current().FindObjects(
        [&highest](engine::GameObject& object) {
            for (const engine::Canvas* canvas : object.GetComponents<engine::Canvas>()) {
                if (canvas->sortingOrder() < kDeviceOverlayOrder)
                    highest = std::max(highest, canvas->sortingOrder());
            }
            return false;
        },
        unused, false);
    return highest == std::numeric_limits<int>::min() ? kOrderWithoutCanvas : highest + 1;
}

}  // namespace

// The first call creates the object and counts a new session, so it has side effects that later
// calls do not have while the object lives.
RateGame* RateGame::Instance() {
    if (!instance) {
        engine::GameObject& holder = engine::GameObject::Create("RateGame");
        engine::DontDestroyOnLoad(holder);
        instance = &holder.AddComponent<RateGame>();
        SaveValues::IncreaseNumberOfSessions();
        SaveValues::SetOpenTime(false);
    }
    return instance.Get();
}

void RateGame::Start() {
    ApplyRemoteThresholds();
}

void RateGame::ApplyRemoteThresholds() {
    if (thresholdsApplied_) return;
    // Set before the checks below, so there is a single attempt. If the settings or the remote
    // values are missing then, the thresholds stay as the settings resource has them.
    thresholdsApplied_ = true;
    game::RateGameSettings* settings = RateGameSettings();
    RemoteConfigControl* remote = RemoteConfigControl::instance.Get();
    if (settings == nullptr || remote == nullptr) return;
    settings->firstShowSettings.minCustomEvents = remote->rate_show_first;
    settings->postponeSettings.minCustomEvents = remote->rate_show_again;
    engine::Debug::LogDebug("RateGame: remote thresholds {} first, {} again", remote->rate_show_first,
                            remote->rate_show_again);
}

// Loads the settings on first use and keeps the pointer. While the resource is missing each call
// looks again, warns and returns null, so callers must test the result.
game::RateGameSettings* RateGame::RateGameSettings() {
    if (rateGameSettings == nullptr && engine::Resources::Current().Contains(kSettingsPath)) {
        rateGameSettings = engine::Resources::Current().Load<game::RateGameSettings>(kSettingsPath);
    }
    if (rateGameSettings == nullptr) {
        engine::Debug::LogWarning("RateGame: the rate popup is not set up: no resource \"{}\"",
                                  kSettingsPath);
    }
    return rateGameSettings;
}

void RateGame::IncreaseCustomEvents() {
    SaveValues::IncreaseNumberOfCustomEvents();
}

void RateGame::ShowRatePopup(std::function<void()> closed) {
    engine::Debug::LogDebug("show rating");
    // Asked before its first frame (in the frame it was made), the remote thresholds still apply.
    ApplyRemoteThresholds();
    if (RateGameSettings() == nullptr) {
        // The caller relies on this method to move the game on, so without settings the scene is
        // loaded directly.
        LoadGameScene();
        return;
    }
    PopupClosed = std::move(closed);
    if (!CanShowRate()) {
        engine::Debug::LogDebug("LoadSceneAsync");
        LoadGameScene();
        return;
    }
    engine::Debug::LogDebug("DisplayPopup");
    OpenPopup();
}

// Skips the conditions and the remote thresholds. Without settings it simply returns, where
// ShowRatePopup would load the game scene.
void RateGame::ForceShowRatePopup(std::function<void()> closed) {
    if (RateGameSettings() == nullptr) return;
    PopupClosed = std::move(closed);
    OpenPopup();
}

// The stored show count picks the rules: 0 uses the first-show conditions, 1 the postponed ones,
// and 2 or more means no prompt. Conditions that are switched on must all hold; with none switched
// on the prompt is allowed.
bool RateGame::CanShowRate() {
    const int shown = SaveValues::IsFirstShow();
    if (shown >= 2) return false;
    const game::RateGameSettings* settings = RateGameSettings();
    if (settings == nullptr) return false;
    const DisplayConditions& conditions =
        shown == 1 ? settings->postponeSettings : settings->firstShowSettings;
    bool passes = true;
    if (conditions.useSessionsCount && SaveValues::GetNumberOfSessions() < conditions.minSessiosnCount) {
        passes = false;
    }
    if (conditions.useCustomEvents) {
        const int events = SaveValues::GetNumberOfCustomEvents();
        engine::Debug::LogDebug("{} {}", events, conditions.minCustomEvents);
        if (events < conditions.minCustomEvents) passes = false;
    }
    // The stored time lags behind, so the part not yet counted is added. gamePlayTime is scaled by
    // 60 while realTime below is compared as it is: a gamePlayTime of 5 needs 300, which 250
    // stored plus 60 uncounted meets.
    if (conditions.useInGameTime &&
        SaveValues::GetTimeFromStart() + UncountedPlayTime() < conditions.gamePlayTime * 60.0) {
        passes = false;
    }
    if (conditions.useRealTime && SaveValues::GetTimeSinceOpen() < conditions.realTime) passes = false;
    return passes;
}

void RateGame::OpenPopup() {
    if (popupCanvas_) {
        engine::Debug::LogWarning("RateGame: the rate popup is already open; a second one is not shown");
        return;
    }
    SaveValues::MarkAsSeen();
    // The play time before this showing no longer counts towards the next one.
    playTimeCounted_ = engine::Time::time();
    // Dereferenced without a test: both callers have returned already if RateGameSettings gave
    // null.
    const game::RateGameSettings& settings = *rateGameSettings;
    engine::Resources& resources = engine::Resources::Current();
    const engine::GameObject* canvasTemplate = resources.Load<engine::GameObject>(settings.ratePopupCanvas);
    const engine::GameObject* popupTemplate = resources.Load<engine::GameObject>(settings.ratePopup);
    if (canvasTemplate == nullptr || popupTemplate == nullptr) {
        engine::Debug::LogError("RateGame: no template at \"{}\"; the next level starts without the prompt",
                                canvasTemplate == nullptr ? settings.ratePopupCanvas : settings.ratePopup);
        // The prompt was meant to lead on to the next level; with no popup to do it, the scene is
        // loaded here.
        LoadGameScene();
        return;
    }
    LoadPopup(*canvasTemplate, *popupTemplate);
}

void RateGame::LoadPopup(const engine::GameObject& canvasTemplate, const engine::GameObject& popupTemplate) {
    // Taken before the new canvas exists, or its own sorting order would be counted among the
    // others.
    const int order = PopupSortingOrder();
    engine::GameObject& canvas = engine::Instantiate(canvasTemplate);
    // The popup closes over the level that loads under it, so its canvas outlives the scene switch.
    engine::DontDestroyOnLoad(canvas);
    if (auto* root = canvas.GetComponent<engine::Canvas>()) {
        root->SetSortingOrder(order);
    } else {
        engine::Debug::LogError("RateGame: the canvas template \"{}\" has no Canvas", canvasTemplate.name());
    }
    if (auto* scaler = canvas.GetComponent<engine::CanvasScaler>()) {
        // The layout follows the screen's longer side; a square screen counts as portrait.
        scaler->SetReferenceResolution(
            engine::Screen::width() > engine::Screen::height() ? kLandscapeReference : kPortraitReference);
    }
    engine::GameObject& popup = engine::Instantiate(popupTemplate, &canvas.transform());
    const bool stars = popup.GetComponent<StarsPopup>() != nullptr;
    const bool yesNo = popup.GetComponent<YesNoPopup>() != nullptr;
    const bool expectStars = rateGameSettings->ratePopupType == RatePopupTypes::StarsPopup;
    // Only the component that matches the configured type is required. A mismatch is logged and
    // the popup stays open.
    if (expectStars ? !stars : !yesNo) {
        engine::Debug::LogError("RateGame: the popup template \"{}\" carries no {}", popupTemplate.name(),
                                expectStars ? "StarsPopup" : "YesNoPopup");
    }
    // OpenPopup tests this to refuse a second popup while the canvas exists.
    popupCanvas_ = &canvas;
    engine::Debug::LogDebug("RateGame: popup \"{}\" open at sorting order {}", popupTemplate.name(), order);
}

engine::GameObject* RateGame::popupCanvas() const {
    return popupCanvas_.Get();
}

void RateGame::OpenUrl() {
    const game::RateGameSettings* settings = RateGameSettings();
    if (settings == nullptr) return;
    const std::string url = kStoreLink + settings->googlePlayBundleID;
    platform::Device* device = platform::Services::device;
    if (device == nullptr) {
        engine::Debug::LogError("RateGame: no device service to open {}", url);
        return;
    }
    if (device->OpenUrl(url)) engine::Debug::LogDebug("RateGame: opened {}", url);
}

void RateGame::NeverShowPopup() {
    SaveValues::NeverShowPopup();
}

void RateGame::RatePopupWasClosed() {
    if (!PopupClosed) return;
    // Cleared first, so the callback may ask for another popup.
    std::function<void()> closed = std::exchange(PopupClosed, nullptr);
    closed();
}

void RateGame::LoadGameScene() {
    engine::Debug::LogDebug("RateGame: loading the game scene (build index {})", kGameSceneIndex);
    engine::Engine::Current().LoadSceneAsync(kGameSceneIndex);
}

// The play time since the last count, held at 0 or above so a clock behind the mark cannot take
// time away.
double RateGame::UncountedPlayTime() const {
    return std::max(engine::Time::time() - playTimeCounted_, 0.0);
}

void RateGame::CountPlayTime() {
    const double uncounted = UncountedPlayTime();
    // The mark moves forward with each count, so no stretch is added twice: a pause at 150 after a
    // mark at 120 adds 30, and a quit at that same moment adds nothing.
    playTimeCounted_ = engine::Time::time();
    if (uncounted > 0.0) SaveValues::AddTimeFromStart(static_cast<float>(uncounted));
}

void RateGame::OnApplicationPause(bool paused) {
    // A phone app is often paused and then killed without ever quitting.
    if (paused) CountPlayTime();
}

void RateGame::OnApplicationQuit() {
    CountPlayTime();
}

namespace rate_popup {

// Relies on the popup's layout, where a label is a direct child of its button. Gives null if the
// label, its parent or the Button is missing.
engine::Button* ButtonOf(const engine::Ref<engine::Text>& label) {
    if (!label) return nullptr;
    const engine::Transform* parent = label->transform().parent();
    return parent != nullptr ? parent->gameObject().GetComponent<engine::Button>() : nullptr;
}

void ShowOrHideButton(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (!label) return;
    if (!text.empty()) {
        label->SetText(text);
        return;
    }
    // An empty text means the button is not wanted, so the parent is hidden along with the label.
    if (engine::Transform* parent = label->transform().parent()) parent->gameObject().SetActive(false);
}

// Plays the closing animation, then reports and cleans up by timer. With a state length of 0.5 s,
// CloseEvent runs at 0.5 s and the objects go at 0.6 s; without an Animator the times are 0 and
// 0.1 s. The extra 0.1 s keeps the popup alive until its event has run.
void Close(engine::Component& popup) {
    float length = 0.0f;
    if (auto* animator = popup.GetComponent<engine::Animator>()) {
        animator->SetTrigger("Close");
        length = animator->CurrentStateLength();
    }
    engine::Transform* parent = popup.transform().parent();
    // LoadPopup puts the popup under its own canvas, so the parent is destroyed to take both away.
    engine::Destroy(parent != nullptr ? parent->gameObject() : popup.gameObject(), length + 0.1f);
    popup.Invoke("CloseEvent", length);
}

}  // namespace rate_popup

}  // namespace game
