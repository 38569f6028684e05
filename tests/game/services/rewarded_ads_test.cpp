/*
 * Plays the ad network's part by hand: a test marks a rewarded ad as ready, asks the ad manager
 * for it, then fires the network's callbacks and reads the outcome from two counters and the
 * recorded analytics events. The reward comes some frames after the callbacks, so frames must be
 * stepped before it can be counted. The revenue tests skip the show and fire only the paid
 * callback, following the running sum through its events and its stored preference.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "game/services/ads_manager.h"
#include "services_fixture.h"

namespace game::testing {
namespace {

class RewardedAdsTest : public ServicesTest {
protected:
    // The base goes first, so the preference store is set before StartApp creates the start-up
    // objects.
    void SetUp() override {
        ServicesTest::SetUp();
        StartApp();
    }

    void Ask() {
        // Separate counters let a test tell a paid reward from a refusal, and both from no answer
        // at all.
        ads->ShowRewardVideo([this] { ++rewards; }, "", [this] { ++noRewards; });
    }
    // A loaded rewarded ad watched to the end.
    void Watch() {
        // Must be set before Ask, which otherwise takes the path for no loaded ad.
        services.ads.readyRewarded = kRewarded;
        Ask();
        services.ads.rewarded.onAdDisplayed(kRewarded, {});
        // The reward callback has to come before the hidden one: a close without it counts as an
        // early close and pays nothing.
        services.ads.rewarded.onAdReceivedReward(kRewarded, {});
        services.ads.rewarded.onAdHidden(kRewarded, {});
    }
    void Pay(double revenue) {
        services.ads.rewarded.onAdRevenuePaid(kRewarded, {kRewarded, "Net", revenue});
    }
    // `first` is an event count taken earlier, so it can't exceed the number of names now.
    std::vector<std::string> NamesSince(size_t first) const {
        const auto names = services.analytics.Names();
        return {names.begin() + static_cast<long>(first), names.end()};
    }

    int rewards = 0;
    int noRewards = 0;
};

TEST_F(RewardedAdsTest, NoAdLoadedShowsTheToastReportsAndDropsTheCallback) {
    const size_t before = services.analytics.events.size();
    Ask();
    StepSeconds(1.0);
    EXPECT_EQ(services.device.toasts, std::vector<std::string>{"No internet connection!"})
        << "even on a working network";
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(noRewards, 1) << "the caller hears at once that there is no reward";
    EXPECT_EQ(NamesSince(before), (std::vector<std::string>{"RewardedVideoAdNotReady_InternetReady",
                                                            "ad_status", "RewardedVideoAdNotReady"}));
    const auto status = services.analytics.Named("ad_status").back();
    ASSERT_EQ(status.parameters.size(), 4u);
    EXPECT_EQ(status.parameters[0].value, "_ads_reward");
    EXPECT_EQ(status.parameters[1].value, "");
}

TEST_F(RewardedAdsTest, TheRewardArrivesAFewTenthsOfARealSecondLaterEvenAtTimeScaleZero) {
    engine::Time::SetTimeScale(0.0f);
    Watch();
    // At 60 frames a second, 17 frames are about 0.28 s and 19 are about 0.32 s, so the two steps
    // bracket a wait of about 0.3 s. The scaled clock stands still here, so a wait on it would not
    // end.
    Step(17);
    EXPECT_EQ(rewards, 0);
    Step(2);
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(noRewards, 0);
    EXPECT_FALSE(ads->doneAdsInterval) << "a paid reward starts the full-screen pacing";
    EXPECT_EQ(database->database.countRewardAds, 1);
    EXPECT_EQ(services.analytics.Named("RewardedVideoAdRewardedEvent").size(), 2u);
    EXPECT_EQ(services.analytics.Named("RewardedVideoAdRewardedEvent_").size(), 1u);
}

TEST_F(RewardedAdsTest, AnEarlyCloseOrAFailedShowPaysNothingAndSaysSo) {
    services.ads.readyRewarded = kRewarded;
    Ask();
    services.ads.rewarded.onAdHidden(kRewarded, {});
    StepSeconds(1.0);
    services.ads.readyRewarded = kRewarded;
    Ask();
    services.ads.rewarded.onAdDisplayFailed(kRewarded, {-1, "failed"}, {});
    StepSeconds(1.5);
    EXPECT_EQ(rewards, 0);
    EXPECT_EQ(noRewards, 2);
    EXPECT_EQ(services.analytics.Named("RewardedVideoAdShowFailedEvent").size(), 1u);
    EXPECT_GE(services.ads.Count("LoadRewardedAd"), 3) << "the next ad is asked for after each";
}

TEST_F(RewardedAdsTest, CountedRewardsSendTheirSessionAndDayEvents) {
    struct Case {
        int paidBefore;
        bool firstSession;
        int dayActive;
        std::vector<std::string> sent;
    };
    // The reward's number is paidBefore + 1. The first reward of a first session on day 0 sends
    // three events, the tenth in a first session only its session event, and the eleventh none.
    const std::vector<Case> cases = {
        {0, true, 0, {"session1_rewardads_1", "rewardads_1", "rewardads_1_d0"}},
        {0, false, 1, {"day1_rewardads_1", "rewardads_1"}},
        {1, false, 0, {"rewardads_2_d0"}},
        {2, false, 2, {"day2_rewardads_3", "rewardads_3"}},
        {9, true, 3, {"session1_rewardads_10"}},
        {10, true, 1, {}},
    };
    for (const Case& c : cases) {
        database->database.countRewardAds = c.paidBefore;
        database->isFirstSession = c.firstSession;
        database->dayActive = c.dayActive;
        const int before = rewards;
        Watch();
        // Taken after Watch, so only events sent between the callbacks and the paid reward are
        // compared.
        const size_t first = services.analytics.events.size();
        StepUntil([&] { return rewards > before; });
        std::vector<std::string> sent;
        for (const std::string& name : NamesSince(first)) {
            if (name.find("rewardads") != std::string::npos) sent.push_back(name);
        }
        EXPECT_EQ(sent, c.sent) << "reward number " << c.paidBefore + 1;
    }
}

TEST_F(RewardedAdsTest, RevenueIsSummedUntilItReachesTheThreshold) {
    Pay(0.03);
    Pay(0.04);
    // 0.03 + 0.04 = 0.07 stays below the threshold; the next 0.05 brings the sum to 0.12 and sends
    // it whole.
    EXPECT_TRUE(services.analytics.Named("ad_revenue_with_threshold").empty());
    Pay(0.05);
    const auto sent = services.analytics.Named("ad_revenue_with_threshold");
    ASSERT_EQ(sent.size(), 1u);
    ASSERT_EQ(sent[0].parameters.size(), 2u);
    EXPECT_EQ(sent[0].parameters[0].value, "usd");
    EXPECT_TRUE(sent[0].parameters[1].isNumber);
    EXPECT_NEAR(std::stod(sent[0].parameters[1].value), 0.12, 1e-6);
    // The default of -1 shows that a zero was really stored after sending, not that the key is
    // missing.
    EXPECT_FLOAT_EQ(prefs->GetFloat("TaichiTroasCache", -1.0f), 0.0f);

    // With a threshold of zero even an empty payment reaches it, so each of the two calls sends an
    // event: 1 + 2 = 3.
    remote->taichi_threshold = 0.0f;
    Pay(0.0);
    Pay(0.0);
    EXPECT_EQ(services.analytics.Named("ad_revenue_with_threshold").size(), 3u);

    // A high threshold keeps 0.2 in the store. Adding NaN would leave the sum NaN for good, and
    // adding -1 would make it -0.8.
    remote->taichi_threshold = 1.0f;
    Pay(0.2);
    Pay(std::numeric_limits<double>::quiet_NaN());
    Pay(-1.0);
    EXPECT_FLOAT_EQ(prefs->GetFloat("TaichiTroasCache"), 0.2f) << "unusable revenue does not poison the sum";
}

TEST_F(RewardedAdsTest, RevenueIsReportedEvenBeforeAnalyticsIsReady) {
    tracker->orvaneIsReady = false;
    Pay(0.5);
    EXPECT_EQ(services.analytics.Named("ad_revenue_with_threshold").size(), 1u);
}

}  // namespace
}  // namespace game::testing
