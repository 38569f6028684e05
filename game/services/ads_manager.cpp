/*
 * Drives interstitial and banner ads through the platform's ad network. Start sets the key and
 * initializes the network, whose completion callback registers the handlers and schedules the
 * first loads by name. A full-screen request either calls back at once or stores its callback and
 * shows the ad; the network's close or failure report then runs it a quarter second later and
 * restarts the pacing wait. Rewarded ads share that wait, the retry backoff and isAdsShowing with
 * this code.
 */
#include "game/services/ads_manager.h"

#include <algorithm>
#include <array>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/screen.h"
#include "engine/core/time.h"
#include "game/progress/data_manager.h"
#include "game/progress/database.h"
#include "game/services/ad_events.h"
#include "game/services/remote_config_control.h"
#include "game/services/tracker.h"
#include "platform/core/services.h"
#include "platform/device/device.h"

namespace game {

namespace {

using ad_events::AdStatus;
using ad_events::SendAdStatus;
using ad_events::SendPlain;

platform::AdNetwork* Network() {
    return platform::Services::ads;
}

// The remote value in seconds, or 20 while no RemoteConfigControl exists. It is read when a wait
// starts, so a later change counts from the next wait on.
int FullAdsInterval() {
    const RemoteConfigControl* remote = RemoteConfigControl::instance.Get();
    return remote != nullptr ? remote->ads_interval : 20;
}

bool FullAdsEnabled() {
    const RemoteConfigControl* remote = RemoteConfigControl::instance.Get();
    return remote == nullptr || remote->fullads_enable != 0;
}

}  // namespace

// The first component to wake becomes the instance; a later one destroys its own object. Start and
// OnDestroy compare against instance so that such a duplicate neither initializes the network
// again nor clears the survivor's pointer.
void AdsManager::Awake() {
    if (!instance) {
        instance = this;
    } else if (instance.Get() != this) {
        engine::Destroy(gameObject());
    }
    engine::DontDestroyOnLoad(gameObject());
}

void AdsManager::Start() {
    if (instance.Get() != this) return;
    if (Network() == nullptr) {
        engine::Debug::LogError("AdsManager: no ad network; no ads are shown");
        return;
    }
    Network()->SetSdkKey(sdkKey);
    // The network may finish after this component is destroyed, so the lambda holds a Ref and
    // checks it. The three Initialize steps it leads to use Network() unchecked, relying on the
    // null check above.
    Network()->Initialize([self = engine::Ref<AdsManager>(this)] {
        if (self) self->OnSdkInitialized();
    });
}

void AdsManager::OnDestroy() {
    if (instance.Get() == this) instance = nullptr;
}

// These members are static and outlive the component, so they need clearing by hand. The held
// callbacks are dropped without being run.
void AdsManager::ResetForNewRun() {
    actionRewarded.Clear();
    actionFullAds.Clear();
    actionNoReward.Clear();
    forceAdsPosition.clear();
    rewardAdsPosition.clear();
}

void AdsManager::OnSdkInitialized() {
    InitializeInterstitialAds();
    InitializeRewardedAds();
    InitializeBannerAds();
}

// The names given to Invoke and RetryLater come from this table, so a new delayed step needs an
// entry here. The array is static because the returned span only points at it.
std::span<const engine::NamedOperation> AdsManager::NamedOperations() const {
    static constexpr std::array kOperations = {
        engine::Named<&AdsManager::LoadFullAds>("LoadFullAds"),
        engine::Named<&AdsManager::LoadInterstitial>("LoadInterstitial"),
        engine::Named<&AdsManager::ActionFullAds>("ActionFullAds"),
        engine::Named<&AdsManager::ActionFullAdsFail>("ActionFullAdsFail"),
        engine::Named<&AdsManager::DelayInitBanner>("DelayInitBanner"),
        engine::Named<&AdsManager::LoadRewardedAd>("LoadRewardedAd"),
    };
    return kOperations;
}

bool AdsManager::RemoveAds() const {
    // Without a DataManager the flag reads as false and ads stay on. Full-screen and banner code
    // asks for it; ShowRewardVideo does not.
    const DataManager* data = DataManager::Instance.Get();
    return data != nullptr && data->database.removeAds;
}

bool AdsManager::CheckInternet() const {
    return platform::Services::device != nullptr && platform::Services::device->IsNetworkReachable();
}

// The counter is raised before the shift, hence a first wait of 1 << 1 = 2 seconds. Each ad kind
// passes its own counter, which its loaded event sets back to 0.
void AdsManager::RetryLater(int& attempt, std::string_view operation) {
    ++attempt;
    // 2, 4, 8, 16, 32, 64, 64, ... seconds.
    Invoke(operation, static_cast<float>(1 << std::min(6, attempt)));
}

// ---- pacing ----

void AdsManager::SetAdsInterval() {
    doneAdsInterval = false;
    // Left running, the old wait would set doneAdsInterval early: with 20 seconds and a restart at
    // second 15, the flag would return after 5 seconds instead of 20.
    StopCoroutine(intervalWait_);
    intervalWait_ = StartCoroutine(WaitEndAdsInterval());
}

engine::Routine AdsManager::WaitEndAdsInterval() {
    co_await engine::WaitForSecondsRealtime{static_cast<float>(FullAdsInterval())};
    doneAdsInterval = true;
}

bool AdsManager::CanInterstitialDisplay() const {
    return engine::Time::time() - lastInterstitial >= 30.0;
}

void AdsManager::CheckResetAdsInterval() {
    // The show requests set isAdsShowing and only this method clears it, so the first call after
    // an ad restarts the wait and further calls change nothing until another ad is shown.
    if (!isAdsShowing) return;
    isAdsShowing = false;
    SetAdsInterval();
}

// ---- full-screen ---

void AdsManager::InitializeInterstitialAds() {
    platform::FullScreenAdHandlers handlers;
    const engine::Ref<AdsManager> self(this);
    handlers.onAdLoaded = [self](const std::string&, const platform::AdInfo& info) {
        if (self) self->InterstitialOnAdLoadedEvent(info);
    };
    handlers.onAdLoadFailed = [self](const std::string&, const platform::AdError&) {
        if (self) self->InterstitialOnAdLoadFailedEvent();
    };
    handlers.onAdDisplayed = [self](const std::string&, const platform::AdInfo&) {
        if (self) self->InterstitialOnAdDisplayedEvent();
    };
    handlers.onAdDisplayFailed = [self](const std::string&, const platform::AdError&,
                                        const platform::AdInfo&) {
        if (self) self->InterstitialOnAdDisplayFailedEvent();
    };
    handlers.onAdClicked = [self](const std::string&, const platform::AdInfo&) {
        if (self) self->InterstitialOnAdClickedEvent();
    };
    handlers.onAdHidden = [self](const std::string&, const platform::AdInfo&) {
        if (self) self->InterstitialOnAdHiddenEvent();
    };
    handlers.onAdRevenuePaid = [self](const std::string&, const platform::AdInfo& info) {
        if (self) self->ImpressionSuccessEvent(&info);
    };
    Network()->SetInterstitialHandlers(std::move(handlers));
    Invoke("LoadFullAds", 1.0f);
}

void AdsManager::LoadFullAds() {
    LoadInterstitial();
}

void AdsManager::LoadInterstitial() {
    if (Network() == nullptr || !Network()->IsInitialized() ||
        Network()->IsInterstitialReady(InterstitialAdUnitId)) {
        return;
    }
    if (!CheckInternet()) {
        // Without a retry, one load that met no network would leave the run without full-screen ads.
        RetryLater(interstitialRetryAttempt, "LoadInterstitial");
        return;
    }
    Network()->LoadInterstitial(InterstitialAdUnitId);
    tracking_timeLoadAds = static_cast<int>(engine::Time::time());
    lastInterstitial = static_cast<float>(engine::Time::time());
}

void AdsManager::ShowInterstitial(std::function<void()> actionDone, std::string_view position,
                                  bool ignore_ads_interval, engine::Object* owner) {
    forceAdsPosition = position;
    // A request that may not show an ad still calls back at once, since the caller continues from
    // that callback. ignore_ads_interval skips only the pacing test, not the remote switch or
    // RemoveAds.
    if (!FullAdsEnabled() || RemoveAds() || (!doneAdsInterval && !ignore_ads_interval)) {
        if (actionDone) actionDone();
        return;
    }
    if (Network() != nullptr && Network()->IsInterstitialReady(InterstitialAdUnitId)) {
        // Cleared before the ad opens, so paced requests are turned away until the wait that
        // SetAdsInterval starts after the ad has ended.
        doneAdsInterval = false;
        actionFullAds = HeldCallback(std::move(actionDone), owner);
        isAdsShowing = true;
        Network()->ShowInterstitial(InterstitialAdUnitId);
        return;
    }
    // No ad was ready, so doneAdsInterval stays as it was and the next request may show one
    // without a new wait.
    if (actionDone) actionDone();
    ReportNotReady("Interstitial", false, position);
}

void AdsManager::ReportNotReady(std::string_view kind, bool rewarded, std::string_view position) {
    // Read once so that the event name and the status agree. An offline interstitial sends
    // InterstitialNotReady_InternetNotReady, then a failed status with internet _no, then the
    // plain InterstitialNotReady.
    const bool online = CheckInternet();
    const std::string prefix = std::string(kind) + "NotReady";
    SendPlain(prefix, online ? "_InternetReady" : "_InternetNotReady");
    SendAdStatus(rewarded ? AdStatus::ACTION_NAME::_ads_reward : AdStatus::ACTION_NAME::_force_ads, position,
                 AdStatus::STATUS_RESULT::_fail,
                 online ? AdStatus::STATUS_INTERNET::_yes : AdStatus::STATUS_INTERNET::_no);
    SendPlain(prefix);
}

void AdsManager::InterstitialOnAdLoadedEvent(const platform::AdInfo& adInfo) {
    interstitialRetryAttempt = 0;
    engine::Debug::LogDebug("Interstitial AdInfo : {} : {}", adInfo.networkName, adInfo.revenue);
    SendPlain("InterstitialAdLoadedEvent");
}

void AdsManager::InterstitialOnAdLoadFailedEvent() {
    RetryLater(interstitialRetryAttempt, "LoadInterstitial");
    SendPlain("InterstitialAdLoadFailedEvent");
}

void AdsManager::InterstitialOnAdDisplayedEvent() {
    // The hidden and display-failed handlers both put the volume back to 1, so any new way out of
    // an ad must do so too.
    engine::AudioListener::SetVolume(0.0f);
}

void AdsManager::InterstitialOnAdDisplayFailedEvent() {
    Invoke("ActionFullAdsFail", 0.25f);
    engine::AudioListener::SetVolume(1.0f);
}

void AdsManager::InterstitialOnAdClickedEvent() {
    SendPlain("InterstitialAdClickEvent");
    SendPlain("InterstitialAdClickEvent_", forceAdsPosition);
}

void AdsManager::InterstitialOnAdHiddenEvent() {
    Invoke("ActionFullAds", 0.25f);
    engine::AudioListener::SetVolume(1.0f);
}

void AdsManager::ActionFullAds() {
    if (actionFullAds) {
        // Running the callback also empties the slot, so a second close report cannot call it
        // again. The pacing wait counts from here, not from the moment the ad opened.
        actionFullAds.RunAndClear();
        SetAdsInterval();
        Invoke("LoadInterstitial", 1.0f);
        SendAdStatus(AdStatus::ACTION_NAME::_force_ads, forceAdsPosition, AdStatus::STATUS_RESULT::_succeed,
                     AdStatus::STATUS_INTERNET::NONE);
        ReportFullAdsSeen();
    }
    SendPlain("InterstitialAdClosedEvent");
    SendPlain("InterstitialAdClosedEvent_", forceAdsPosition);
}

void AdsManager::ReportFullAdsSeen() {
    Database* saved = Database::instance.Get();
    if (saved == nullptr) return;
    // n is the stored count including this ad. On day 0 the fifth ad logs both fullads_5_d0 and
    // fullads_5, while the fourth logs only fullads_4_d0.
    const int n = saved->database.countFullAds = SaturatingAdd(saved->database.countFullAds, 1);
    if (n >= 1 && n <= 11) {
        if (n == 8) {
            const DataManager* data = DataManager::Instance.Get();
            if (data != nullptr && data->database.session == 1)
                Tracker::LogEventML(ML_EVENT_TYPE::fs3_force_ad_success_8_s1);
            Tracker::LogEventML(ML_EVENT_TYPE::fs3_force_ad_success_8);
        }
        if (saved->dayActive == 0) {
            if (n == 4) Tracker::LogEventML(ML_EVENT_TYPE::fullads_4_d0);
            if (n == 5) Tracker::LogEventML(ML_EVENT_TYPE::fullads_5_d0);
            if (n == 6) Tracker::LogEventML(ML_EVENT_TYPE::fullads_6_d0);
        }
    }
    switch (n) {
        case 3:
            Tracker::LogEventML(ML_EVENT_TYPE::fullads_3);
            break;
        case 5:
            Tracker::LogEventML(ML_EVENT_TYPE::fullads_5);
            break;
        case 7:
            Tracker::LogEventML(ML_EVENT_TYPE::fullads_7);
            break;
        case 9:
            Tracker::LogEventML(ML_EVENT_TYPE::fullads_9);
            break;
        case 11:
            Tracker::LogEventML(ML_EVENT_TYPE::fullads_11);
            break;
        default:
            break;
    }
}

// A failed display still releases the caller. The wait is restarted because ShowInterstitial
// cleared doneAdsInterval, and only the end of a wait sets it back.
void AdsManager::ActionFullAdsFail() {
    if (actionFullAds) {
        actionFullAds.RunAndClear();
        SetAdsInterval();
    }
    Invoke("LoadInterstitial", 1.0f);
    SendPlain("InterstitialAdShowFailedEvent");
    SendAdStatus(AdStatus::ACTION_NAME::_force_ads, forceAdsPosition, AdStatus::STATUS_RESULT::_fail,
                 AdStatus::STATUS_INTERNET::_yes);
}

// ---- the start-ad unit, offered but not used by the game ----

void AdsManager::LoadInterstitial_StartAds() {
    // Unlike LoadInterstitial, this schedules no retry when offline or uninitialized; the caller
    // has to ask again.
    if (Network() != nullptr && CheckInternet() && Network()->IsInitialized()) {
        Network()->LoadInterstitial(InterstitialAdUnitId_StartAds);
    }
}

void AdsManager::ShowAdUnit_StartAds(std::function<void()> actionDone, std::string_view position,
                                     engine::Object* owner) {
    // doneAdsInterval is not consulted, so pacing does not hold this ad back, though showing it
    // clears the flag just as a normal one does.
    if (!FullAdsEnabled() || RemoveAds()) {
        if (actionDone) actionDone();
        return;
    }
    forceAdsPosition = position;
    if (Network() != nullptr && Network()->IsInterstitialReady(InterstitialAdUnitId_StartAds)) {
        doneAdsInterval = false;
        actionFullAds = HeldCallback(std::move(actionDone), owner);
        isAdsShowing = true;
        Network()->ShowInterstitial(InterstitialAdUnitId_StartAds);
        return;
    }
    if (actionDone) actionDone();
    ReportNotReady("Interstitial", false, position);
}

// ---- banner ----

void AdsManager::InitializeBannerAds() {
    platform::BannerAdHandlers handlers;
    const engine::Ref<AdsManager> self(this);
    handlers.onAdLoaded = [self](const std::string&, const platform::AdInfo&) {
        if (self) self->BannerOnAdLoadedEvent();
    };
    handlers.onAdLoadFailed = [self](const std::string&, const platform::AdError&) {
        if (self) self->BannerOnAdLoadFailedEvent();
    };
    handlers.onAdRevenuePaid = [self](const std::string&, const platform::AdInfo& info) {
        if (self) self->ImpressionSuccessEvent(&info);
    };
    Network()->SetBannerHandlers(std::move(handlers));
    Invoke("DelayInitBanner", 2.0f);
}

void AdsManager::DelayInitBanner() {
    // Checked when the delay ends rather than when it is scheduled, since the flag can change in
    // between. A failed banner load also returns here through RetryLater and repeats the whole
    // setup.
    if (RemoveAds() || Network() == nullptr) return;
    Network()->CreateBanner(BannerAdUnitId, platform::BannerPosition::kBottomCenter);
    Network()->SetBannerExtraParameter(BannerAdUnitId, "adaptive_banner", "false");
    Network()->SetBannerBackgroundColor(BannerAdUnitId, {0.0f, 0.0f, 0.0f, 1.0f});
    Network()->SetBannerWidth(BannerAdUnitId, static_cast<float>(engine::Screen::width()));
    ShowBanner();
}

void AdsManager::BannerOnAdLoadedEvent() {
    bannerRetryAttempt = 0;
    SendPlain("BannerAdLoadedEvent");
}

void AdsManager::BannerOnAdLoadFailedEvent() {
    RetryLater(bannerRetryAttempt, "DelayInitBanner");
    SendPlain("BannerAdLoadFailedEvent");
}

void AdsManager::ShowBanner() {
    if (RemoveAds() || Network() == nullptr) return;
    Network()->ShowBanner(BannerAdUnitId);
}

void AdsManager::HideBanner() {
    // There is no RemoveAds test here, so a banner already on screen can still be taken down once
    // ads are removed.
    if (Network() != nullptr) Network()->HideBanner(BannerAdUnitId);
}

void AdsManager::ToggleBannerVisibility() {
    if (isBannerShowing) {
        HideBanner();
    } else {
        ShowBanner();
    }
    isBannerShowing = !isBannerShowing;
}

}  // namespace game
