#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "game/services/held_callback.h"
#include "platform/ads/ad_network.h"

namespace game {

// The game's one front to the ad network: keeps a full-screen and a rewarded ad loaded, shows the banner,
// and paces full-screen ads: after each full-screen ad or paid reward, `ads_interval` real seconds pass
// before the next full-screen ad may show. A full-screen request always calls back exactly once; a
// rewarded one calls back only when the reward is paid (and, if given, its no-reward callback otherwise).
class AdsManager : public engine::Component {
public:
    static inline engine::Ref<AdsManager> instance;

    bool doneAdsInterval = true;
    // Real seconds between the network's reward report and the caller's callback.
    float waitRewarded = 0.3f;
    static inline HeldCallback actionRewarded;
    static inline HeldCallback actionFullAds;
    // Runs when a rewarded request ends without a reward (none loaded, closed early, failed to show).
    static inline HeldCallback actionNoReward;
    static inline std::string forceAdsPosition;
    static inline std::string rewardAdsPosition;
    bool isBannerShowing = false;
    bool isAdsShowing = false;
    int interstitialRetryAttempt = 0;
    int bannerRetryAttempt = 0;
    int rewardedRetryAttempt = 0;
    int tracking_timeLoadAds = 0;
    float lastInterstitial = 0.0f;

    // Operator settings, set in the start-up scene from the ads file or the environment; never logged.
    std::string sdkKey;
    std::string InterstitialAdUnitId;
    std::string InterstitialAdUnitId_StartAds;
    std::string RewardedAdUnitId;
    std::string BannerAdUnitId;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    // A new run of the app (a test's fresh engine) holds no callbacks or placements from the last.
    static void ResetForNewRun();

    // ---- full-screen and banner placements ----
    // `owner`, when given, is the object whose loss drops the callback instead of calling it.
    void ShowInterstitial(std::function<void()> actionDone, std::string_view position,
                          bool ignore_ads_interval, engine::Object* owner = nullptr);
    void ShowBanner();
    void HideBanner();
    void ToggleBannerVisibility();
    bool CheckInternet() const;
    bool CanInterstitialDisplay() const;
    void CheckResetAdsInterval();
    void LoadInterstitial_StartAds();
    void ShowAdUnit_StartAds(std::function<void()> actionDone, std::string_view position,
                             engine::Object* owner = nullptr);

    // ---- rewarded ads and revenue ----
    void ShowRewardVideo(std::function<void()> actionDone, std::string_view position,
                         std::function<void()> actionNoRewardDone = {}, engine::Object* owner = nullptr);
    // Adds an impression's revenue to the stored sum and reports the sum once it reaches the threshold.
    void ImpressionSuccessEvent(const platform::AdInfo* adInfo);
    void ShowMessage(std::string_view msg);

    // ---- steps, reached by delayed calls ----
    void SetAdsInterval();
    void InitializeInterstitialAds();
    void LoadFullAds();
    void LoadInterstitial();
    void ActionFullAds();
    void ActionFullAdsFail();
    void InitializeBannerAds();
    void DelayInitBanner();
    void InitializeRewardedAds();
    void LoadRewardedAd();

    std::span<const engine::NamedOperation> NamedOperations() const override;

private:
    engine::Routine WaitEndAdsInterval();
    engine::Routine WaitRewarded();
    void OnSdkInitialized();
    void ReportFullAdsSeen();
    void ReportRewardPaid();
    void ReportNotReady(std::string_view kind, bool rewarded, std::string_view position);
    bool RemoveAds() const;
    void RetryLater(int& attempt, std::string_view operation);

    void InterstitialOnAdLoadedEvent(const platform::AdInfo& adInfo);
    void InterstitialOnAdLoadFailedEvent();
    void InterstitialOnAdDisplayedEvent();
    void InterstitialOnAdDisplayFailedEvent();
    void InterstitialOnAdClickedEvent();
    void InterstitialOnAdHiddenEvent();
    void BannerOnAdLoadedEvent();
    void BannerOnAdLoadFailedEvent();
    void RewardedOnAdLoadedEvent();
    void RewardedOnAdLoadFailedEvent();
    void RewardedOnAdDisplayFailedEvent();
    void RewardedOnAdDisplayedEvent();
    void RewardedOnAdHiddenEvent();
    void RewardedOnAdReceivedRewardEvent();

    // One pacing wait at a time: a new ad or reward restarts it, so the full interval always passes.
    engine::RoutineHandle intervalWait_;
    // Whether the rewarded ad now showing has paid, so its close can tell an early one.
    bool rewardEarned_ = false;
};

}  // namespace game
