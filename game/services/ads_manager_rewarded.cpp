// The rewarded placement and the ad revenue report of AdsManager.
#include <cmath>
#include <string>

#include "engine/audio/audio_listener.h"
#include "engine/core/debug.h"
#include "game/progress/database.h"
#include "game/services/ad_events.h"
#include "game/services/ads_manager.h"
#include "game/services/player_prefs.h"
#include "game/services/remote_config_control.h"
#include "platform/analytics/analytics_service.h"
#include "platform/core/services.h"
#include "platform/device/device.h"

namespace game {

namespace {

using ad_events::AdStatus;
using ad_events::SendAdStatus;
using ad_events::SendPlain;

// Key of the revenue sum kept in PlayerPrefs; changing it would abandon the amount already
// collected.
constexpr std::string_view kRevenueKey = "TaichiTroasCache";
constexpr int kCountedRewards = 10;

platform::AdNetwork* Network() {
    return platform::Services::ads;
}

}  // namespace

void AdsManager::InitializeRewardedAds() {
    platform::FullScreenAdHandlers handlers;
    const engine::Ref<AdsManager> self(this);
    handlers.onAdLoaded = [self](const std::string&, const platform::AdInfo&) {
        if (self) self->RewardedOnAdLoadedEvent();
    };
    handlers.onAdLoadFailed = [self](const std::string&, const platform::AdError&) {
        if (self) self->RewardedOnAdLoadFailedEvent();
    };
    handlers.onAdDisplayed = [self](const std::string&, const platform::AdInfo&) {
        if (self) self->RewardedOnAdDisplayedEvent();
    };
    handlers.onAdDisplayFailed = [self](const std::string&, const platform::AdError&,
                                        const platform::AdInfo&) {
        if (self) self->RewardedOnAdDisplayFailedEvent();
    };
    handlers.onAdHidden = [self](const std::string&, const platform::AdInfo&) {
        if (self) self->RewardedOnAdHiddenEvent();
    };
    handlers.onAdReceivedReward = [self](const std::string&, const platform::AdInfo&) {
        if (self) self->RewardedOnAdReceivedRewardEvent();
    };
    handlers.onAdRevenuePaid = [self](const std::string&, const platform::AdInfo& info) {
        if (self) self->ImpressionSuccessEvent(&info);
    };
    // Clicks need nothing.
    Network()->SetRewardedHandlers(std::move(handlers));
    Invoke("LoadRewardedAd", 1.0f);
}

void AdsManager::LoadRewardedAd() {
    // Unlike LoadInterstitial, this does not test the connection first; the backoff retries come
    // from the load-failed event alone.
    if (Network() != nullptr && Network()->IsInitialized()) Network()->LoadRewardedAd(RewardedAdUnitId);
}

void AdsManager::ShowRewardVideo(std::function<void()> actionDone, std::string_view position,
                                 std::function<void()> actionNoRewardDone, engine::Object* owner) {
    // RemoveAds, the remote switch and the pacing wait are not consulted, so a loaded rewarded ad
    // can show whatever they say.
    rewardAdsPosition = position;
    if (Network() != nullptr && Network()->IsRewardedAdReady(RewardedAdUnitId)) {
        // A new request replaces one still unanswered.
        actionRewarded = HeldCallback(std::move(actionDone), owner);
        actionNoReward = HeldCallback(std::move(actionNoRewardDone), owner);
        // Both callbacks and this flag are set before the ad is shown, since a failure reported
        // during the show call would run actionNoReward straight away.
        rewardEarned_ = false;
        isAdsShowing = true;
        Network()->ShowRewardedAd(RewardedAdUnitId);
        return;
    }
    ShowMessage("No internet connection!");
    ReportNotReady("RewardedVideoAd", true, position);
    // actionDone is dropped unrun here, and callbacks held for an earlier request stay untouched.
    // The temporary HeldCallback carries the owner just as a stored one does.
    HeldCallback(std::move(actionNoRewardDone), owner).RunAndClear();
}

void AdsManager::RewardedOnAdLoadedEvent() {
    rewardedRetryAttempt = 0;
    SendPlain("RewardedVideoAdLoadSuccessEvent");
}

void AdsManager::RewardedOnAdLoadFailedEvent() {
    RetryLater(rewardedRetryAttempt, "LoadRewardedAd");
    SendPlain("RewardedVideoAdLoadFailedEvent");
}

void AdsManager::RewardedOnAdDisplayedEvent() {
    engine::AudioListener::SetVolume(0.0f);
    // The next ad is requested while this one is on screen, so it can be ready for the following
    // request.
    Invoke("LoadRewardedAd", 1.0f);
    SendPlain("RewardedVideoAdDisplayedEvent");
}

void AdsManager::RewardedOnAdDisplayFailedEvent() {
    Invoke("LoadRewardedAd", 1.0f);
    engine::AudioListener::SetVolume(1.0f);
    SendAdStatus(AdStatus::ACTION_NAME::_ads_reward, rewardAdsPosition, AdStatus::STATUS_RESULT::_fail,
                 AdStatus::STATUS_INTERNET::_yes);
    SendPlain("RewardedVideoAdShowFailedEvent");
    // The reward callback stays kept (a later report may still pay it); the caller hears there is none now.
    actionNoReward.RunAndClear();
}

void AdsManager::RewardedOnAdHiddenEvent() {
    Invoke("LoadRewardedAd", 1.0f);
    engine::AudioListener::SetVolume(1.0f);
    SendPlain("RewardedVideoAdDismissedEvent");
    // This relies on the reward report coming before the close. The reward callback may still be
    // pending in WaitRewarded, so only the no-reward one is settled here.
    if (rewardEarned_) {
        actionNoReward.Clear();
    } else {
        actionNoReward.RunAndClear();
    }
}

void AdsManager::RewardedOnAdReceivedRewardEvent() {
    // Set at once, while the callback waits: with the default 0.3 seconds, an ad closed 0.1
    // seconds after the report still counts as earned.
    rewardEarned_ = true;
    StartCoroutine(WaitRewarded());
    SendPlain("RewardedVideoAdRewardedEvent");
    SendPlain("RewardedVideoAdRewardedEvent_", rewardAdsPosition);
}

engine::Routine AdsManager::WaitRewarded() {
    co_await engine::WaitForSecondsRealtime{waitRewarded};
    // The first wait to end empties the slot, so a reward reported twice is paid once. Restarting
    // the pacing at payment keeps a paced full-screen ad from following directly.
    if (actionRewarded) {
        actionRewarded.RunAndClear();
        SetAdsInterval();
        SendAdStatus(AdStatus::ACTION_NAME::_ads_reward, rewardAdsPosition, AdStatus::STATUS_RESULT::_succeed,
                     AdStatus::STATUS_INTERNET::NONE);
        ReportRewardPaid();
        SendPlain("RewardedVideoAdRewardedEvent");
    }
    // Outside the test, so the sound comes back even when no callback was held.
    engine::AudioListener::SetVolume(1.0f);
}

void AdsManager::ReportRewardPaid() {
    Database* saved = Database::instance.Get();
    if (saved == nullptr) return;
    const int n = saved->database.countRewardAds = SaturatingAdd(saved->database.countRewardAds, 1);
    const std::string count = std::to_string(n);
    // Numbered events stop after the tenth reward. The third sends session1_rewardads_3 in the
    // first session and day2_rewardads_3 when dayActive is 2; day 0 has no numbered day event.
    if (n <= kCountedRewards) {
        if (saved->isFirstSession) SendPlain("session1_rewardads_", count);
        if (saved->dayActive == 1 || saved->dayActive == 2) {
            SendPlain("day" + std::to_string(saved->dayActive) + "_rewardads_", count);
        }
    }
    if (n == 3) Tracker::LogEventML(ML_EVENT_TYPE::rewardads_3);
    if (n == 2 && saved->dayActive == 0) Tracker::LogEventML(ML_EVENT_TYPE::rewardads_2_d0);
    // On day 0 the first reward logs both rewardads_1 and rewardads_1_d0, on other days only the
    // former.
    if (n == 1) {
        Tracker::LogEventML(ML_EVENT_TYPE::rewardads_1);
        if (saved->dayActive == 0) Tracker::LogEventML(ML_EVENT_TYPE::rewardads_1_d0);
    }
}

void AdsManager::ImpressionSuccessEvent(const platform::AdInfo* adInfo) {
    if (adInfo == nullptr) return;
    // One bad report would otherwise poison the stored sum for good.
    if (!(adInfo->revenue >= 0.0) || !std::isfinite(adInfo->revenue)) {
        // Negative, NaN and infinite amounts end here. NaN fails every ordered comparison, which
        // is why the test is written as a negated >= and not as < 0; a revenue of zero passes.
        engine::Debug::LogWarning("ad revenue of {} from {} ignored: not a usable amount", adInfo->revenue,
                                  adInfo->networkName);
        return;
    }
    // Interstitial, banner and rewarded impressions all add to this one sum.
    float sum = PlayerPrefs::GetFloat(kRevenueKey, 0.0f) + static_cast<float>(adInfo->revenue);
    const RemoteConfigControl* remote = RemoteConfigControl::instance.Get();
    const float threshold = remote != nullptr ? remote->taichi_threshold : 0.1f;
    // With the fallback threshold of 0.1, a stored 0.06 plus a new 0.05 makes 0.11: the whole 0.11
    // is reported and the sum restarts at 0. A stored 0.02 would make 0.07, which is only saved.
    if (sum >= threshold) {
        if (platform::AnalyticsService* analytics = platform::Services::analytics) {
            const platform::EventParameter parameters[] = {{"currency", "usd", 0.0, false},
                                                           {"value", {}, static_cast<double>(sum), true}};
            analytics->LogEvent("ad_revenue_with_threshold", parameters);
        }
        sum = 0.0f;
    }
    PlayerPrefs::SetFloat(kRevenueKey, sum);
}

void AdsManager::ShowMessage(std::string_view msg) {
    // Without a device service the message is dropped.
    if (platform::Services::device != nullptr) platform::Services::device->ShowToast(msg);
}

}  // namespace game
