/*
 * Drives the ads manager through start-up, loads, shows, closes and failures by firing the ad
 * service's callbacks by hand, and reads the outcome from the recorded ad calls, analytics events
 * and callback counts. The app is started before each test, and time moves on as the test steps.
 * An interstitial has to be loaded before it can be shown; closing it runs the caller's callback a
 * moment later and starts the interval that holds back the next one.
 */
#include "game/services/ads_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/time.h"
#include "services_fixture.h"

namespace game::testing {
namespace {

class AdsManagerTest : public ServicesTest {
protected:
    void SetUp() override {
        ServicesTest::SetUp();
        StartApp();
    }

    // Asks at "Next Level" and counts the callback's runs.
    void AskNextLevel() {
        ads->ShowInterstitial([this] { ++callbacks; }, "Next Level", false);
    }
    // Shows a loaded ad at "Next Level" and closes it; returns once its callback has run.
    void SeeOneAd() {
        LoadInterstitial();
        AskNextLevel();
        CloseInterstitial();
        // Read after the close, which works because the callback is delayed; the steps below wait
        // for that one run. The helper also needs the interval to be over, or no ad would be
        // shown.
        const int before = callbacks;
        StepUntil([&] { return callbacks > before; });
    }
    int Shown() const { return services.ads.Count("ShowInterstitial"); }

    int callbacks = 0;
};

TEST_F(AdsManagerTest, StartUpLoadsTheAdsAndShowsTheBannerAtTheBottom) {
    EXPECT_EQ(services.ads.Count("SetSdkKey"), 1);
    StepSeconds(2.1);
    EXPECT_EQ(services.ads.Count(std::string("LoadInterstitial:") + kInterstitial), 1);
    EXPECT_EQ(services.ads.Count(std::string("LoadRewardedAd:") + kRewarded), 1);
    const std::string banner = kBanner;
    EXPECT_EQ(services.ads.calls.back(), "ShowBanner:" + banner);
    EXPECT_EQ(services.ads.Count("CreateBanner:" + banner + ":bottom"), 1);
    EXPECT_EQ(services.ads.Count("SetBannerExtraParameter:" + banner + ":adaptive_banner=false"), 1);
    EXPECT_EQ(services.ads.Count("SetBannerBackgroundColor:" + banner + ":0,0,0,1"), 1);
    EXPECT_EQ(services.ads.Count("SetBannerWidth:" + banner + ":540"), 1);
}

// The 20 s interval counts from the close: the second request comes about 10.25 s after it and is
// held back, the third about 20.35 s after it and shows.
TEST_F(AdsManagerTest, PacingShowsTheFirstAdAndHoldsBackTheNextForTheInterval) {
    LoadInterstitial();
    AskNextLevel();
    EXPECT_EQ(Shown(), 1) << "the first placement of a run shows its ad";
    EXPECT_EQ(callbacks, 0);
    const size_t eventsBefore = services.analytics.events.size();
    CloseInterstitial();
    const double wait = StepUntil([&] { return callbacks == 1; });
    EXPECT_NEAR(wait, 0.25, 1.5 / 60.0) << "the callback runs a quarter second after the close";
    const auto closed = services.analytics.Names();
    EXPECT_EQ(std::vector<std::string>(closed.begin() + static_cast<long>(eventsBefore), closed.end()),
              (std::vector<std::string>{"ad_status", "InterstitialAdClosedEvent",
                                        "InterstitialAdClosedEvent_Next Level"}));

    LoadInterstitial();
    const size_t eventsAtSecond = services.analytics.events.size();
    StepSeconds(10.0);
    AskNextLevel();
    EXPECT_EQ(callbacks, 2) << "inside the interval the callback runs at once";
    EXPECT_EQ(Shown(), 1);
    EXPECT_EQ(services.analytics.events.size(), eventsAtSecond) << "and nothing is reported";

    StepSeconds(10.1);
    AskNextLevel();
    EXPECT_EQ(Shown(), 2) << "20 real seconds after the close the next ad shows";
}

// The reward comes about 15.25 s after the close. Ten seconds later the first 20 s would be over,
// but the restarted interval has 10 s to go, so the request is held back; 10.1 s more end it.
TEST_F(AdsManagerTest, APaidRewardInsideTheIntervalRestartsItInsteadOfEndingItEarly) {
    SeeOneAd();
    StepSeconds(15.0);
    ads->SetAdsInterval();  // as a paid reward does
    StepSeconds(10.0);
    LoadInterstitial();
    AskNextLevel();
    EXPECT_EQ(Shown(), 1) << "the earlier wait no longer ends the later one";
    StepSeconds(10.1);
    AskNextLevel();
    EXPECT_EQ(Shown(), 2);
}

TEST_F(AdsManagerTest, RemoteSwitchOffAndRemovedAdsRunTheCallbackAtOnceSilently) {
    LoadInterstitial();
    remote->fullads_enable = 0;
    AskNextLevel();
    data->database.removeAds = true;
    // Switched on again so that the second silent run can be put down to the removed ads alone.
    remote->fullads_enable = 1;
    AskNextLevel();
    EXPECT_EQ(callbacks, 2);
    EXPECT_EQ(Shown(), 0);
    for (const std::string& name : services.analytics.Names())
        EXPECT_EQ(name.find("NotReady"), std::string::npos);
}

// No load is reported in this test, so the request finds no ad; being offline adds the event that
// names the network as the reason.
TEST_F(AdsManagerTest, NoAdLoadedRunsTheCallbackAndReportsWhy) {
    services.device.reachable = false;
    const size_t before = services.analytics.events.size();
    ads->ShowInterstitial([this] { ++callbacks; }, "Replay", false);
    EXPECT_EQ(callbacks, 1);
    const auto names = services.analytics.Names();
    EXPECT_EQ(std::vector<std::string>(names.begin() + static_cast<long>(before), names.end()),
              (std::vector<std::string>{"InterstitialNotReady_InternetNotReady", "ad_status",
                                        "InterstitialNotReady"}));
    EXPECT_EQ(services.analytics.events.back().name, "InterstitialNotReady");
    const auto status = services.analytics.Named("ad_status").back();
    ASSERT_EQ(status.parameters.size(), 4u);
    EXPECT_EQ(status.parameters[1].value, "Replay");
    EXPECT_EQ(status.parameters[3].value, "_no");
}

// The quarter second runs on scaled time, so five seconds of frames at scale 0 do not bring the
// callback nearer.
TEST_F(AdsManagerTest, TheCallbackWaitsWhileTheTimeScaleIsZero) {
    LoadInterstitial();
    AskNextLevel();
    engine::Time::SetTimeScale(0.0f);
    CloseInterstitial();
    StepSeconds(5.0);
    EXPECT_EQ(callbacks, 0);
    engine::Time::SetTimeScale(1.0f);
    StepSeconds(0.3);
    EXPECT_EQ(callbacks, 1);
}

TEST_F(AdsManagerTest, FailedLoadsAndLoadsWithoutNetworkAreRetriedWithGrowingDelays) {
    StepSeconds(1.1);
    ASSERT_EQ(services.ads.Count("LoadInterstitial"), 1);
    std::vector<int> delays;
    for (int attempt = 0; attempt < 7; ++attempt) {
        const int loads = services.ads.Count("LoadInterstitial");
        services.ads.interstitial.onAdLoadFailed(kInterstitial, {204, "no fill"});
        // The wait ends on a frame close to the delay; adding 0.5 before the cast rounds it to
        // whole seconds. The expected waits double from 2 and stop growing at 64.
        delays.push_back(static_cast<int>(
            StepUntil([&] { return services.ads.Count("LoadInterstitial") > loads; }) + 0.5));
    }
    EXPECT_EQ(delays, (std::vector<int>{2, 4, 8, 16, 32, 64, 64}));

    services.ads.interstitial.onAdLoaded(kInterstitial, {kInterstitial, "Net", 0.01});
    EXPECT_EQ(ads->interstitialRetryAttempt, 0);
    services.device.reachable = false;
    ads->LoadInterstitial();
    const int loads = services.ads.Count("LoadInterstitial");
    StepSeconds(2.5);
    services.device.reachable = true;
    // With waits of 2 s and then 4 s, the first retry still finds no network and the second, about
    // 6 s in, loads within the 7 s stepped.
    StepSeconds(4.5);
    EXPECT_EQ(services.ads.Count("LoadInterstitial"), loads + 1)
        << "a load that met no network is tried again";
}

// The number in a name is the count after the ad, so 7 seen before gives 8. In these cases session
// 1 adds the _s1 name to the eighth ad and day 0 adds the _d0 names; the twelfth ad sends nothing.
TEST_F(AdsManagerTest, CountedFullScreenAdsSendTheirMilestones) {
    struct Case {
        int seenBefore;
        int session;
        int dayActive;
        std::vector<std::string> sent;
    };
    const std::vector<Case> cases = {
        {7, 1, 3, {"fs3_force_ad_success_8_s1", "fs3_force_ad_success_8"}},
        {7, 2, 3, {"fs3_force_ad_success_8"}},
        {4, 1, 0, {"fullads_5_d0", "fullads_5"}},
        {3, 1, 0, {"fullads_4_d0"}},
        {10, 1, 0, {"fullads_11"}},
        {11, 1, 0, {}},
    };
    for (const Case& c : cases) {
        database->database.countFullAds = c.seenBefore;
        data->database.session = c.session;
        database->dayActive = c.dayActive;
        // Ends the previous case's interval at once; otherwise the next ad would be held back.
        ads->doneAdsInterval = true;
        const size_t before = services.analytics.events.size();
        SeeOneAd();
        std::vector<std::string> sent;
        for (size_t i = before; i < services.analytics.events.size(); ++i) {
            const std::string& name = services.analytics.events[i].name;
            if (name.starts_with("f")) sent.push_back(name);
        }
        EXPECT_EQ(sent, c.sent) << "ad number " << c.seenBefore + 1;
        EXPECT_EQ(database->database.countFullAds, c.seenBefore + 1);
    }
}

TEST_F(AdsManagerTest, ACallbackWhoseOwnerIsGoneIsDroppedNotCalled) {
    engine::GameObject& popup = engine::GameObject::Create("Popup");
    LoadInterstitial();
    bool called = false;
    ads->ShowInterstitial([&] { called = true; }, "Next Level", false, &popup);
    engine::Destroy(popup);
    // Lets the destruction take effect before the close, so the callback's owner is gone when its
    // turn comes.
    Step();
    CloseInterstitial();
    StepSeconds(1.0);
    EXPECT_FALSE(called);
    EXPECT_FALSE(ads->doneAdsInterval) << "the ad was still seen";
    EXPECT_EQ(database->database.countFullAds, 1);
}

// For pacing, a show that fails is treated like a seen ad: the callback still runs after its short
// delay and the interval starts. The status ends in _yes, where a missing ad gives _no.
TEST_F(AdsManagerTest, AFailedShowRunsTheCallbackAndStartsThePacing) {
    LoadInterstitial();
    AskNextLevel();
    services.ads.interstitial.onAdDisplayFailed(kInterstitial, {-1, "failed"}, {});
    StepSeconds(0.3);
    EXPECT_EQ(callbacks, 1);
    EXPECT_FALSE(ads->doneAdsInterval);
    const auto status = services.analytics.Named("ad_status").back();
    EXPECT_EQ(status.parameters.back().value, "_yes");
    EXPECT_EQ(services.analytics.Named("InterstitialAdShowFailedEvent").size(), 1u);
}

}  // namespace
}  // namespace game::testing
