/*
 * Tests a simulated ad network by driving it through time and comparing the events it reports with
 * the expected ones. The fixture registers handlers that turn each callback into a line of text
 * with a time beside it, and the tests load, show and close ads, step the clock and read those
 * lines back. Calls on the network queue work, and its handlers run in a later pump, so a test has
 * to step before it looks for an event. Most tests pump through the fixture's service loop, while
 * the replay test at the end pumps a network of its own by hand and supplies the time itself.
 */
#include "platform/ads/simulated_ad_network.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "common/engine_fixture.h"
#include "common/log_capture.h"
#include "platform/core/service_loop.h"
#include "platform/device/in_memory_device.h"

namespace platform {
namespace {

// 86 characters in all. The start test derives its malformed keys from this one, so a change of
// length or alphabet here changes what those cases prove.
const std::string kKey = std::string(84, 'k') + "-_";
const std::string kUnit = "0123456789abcdef";
const std::string kOther = "fedcba9876543210";

// Round numbers that the step lengths in the tests are built around: a load is checked just before
// and just after 1.0 s, an ad just before and just after 5.0 s. Fill and show-failure rates keep
// their defaults, and tests that expect a load or a show to succeed depend on those.
AdSettings TestSettings() {
    AdSettings settings;
    settings.startSeconds = 0.5;
    settings.watchSeconds = 5.0;
    for (AdUnitBehaviour* behaviour : {&settings.interstitial, &settings.rewarded, &settings.banner}) {
        behaviour->loadLatencySeconds = 1.0;
        // Record checks revenues against this same range, so the two must change together.
        behaviour->revenueMin = 0.01;
        behaviour->revenueMax = 0.03;
    }
    return settings;
}

// The network on a real engine's service loop; every handler writes "<time> <event> ..." so a test can
// read what happened and when on the pump clock.
class SimulatedAdNetworkTest : public engine::testing::EngineTest {
protected:
    // Calling it again replaces the network, so a reference returned by an earlier call must not
    // be used afterwards.
    SimulatedAdNetwork& Make(const AdSettings& settings = TestSettings(), uint32_t seed = 7,
                             AdPresenter* presenter = nullptr) {
        // The old network has to leave the loop before the assignment below destroys it, or the
        // loop would go on pumping a dead object.
        if (network) loop.Remove(*network);
        network = std::make_unique<SimulatedAdNetwork>(settings, device, seed, presenter);
        loop.Add(*network);
        network->SetInterstitialHandlers(Handlers("interstitial"));
        network->SetRewardedHandlers(Handlers("rewarded"));
        network->SetBannerHandlers(BannerHandlers());
        return *network;
    }

    BannerAdHandlers BannerHandlers() {
        return {
            [this](const std::string& unit, const AdInfo& info) { Record("banner.loaded", unit, info); },
            [this](const std::string& unit, const AdError& error) {
                Record("banner.loadFailed", unit, error);
            },
            [this](const std::string& unit, const AdInfo& info) { Record("banner.revenue", unit, info); },
        };
    }

    // Started, with the record of the start cleared.
    SimulatedAdNetwork& Started(const AdSettings& settings = TestSettings(), uint32_t seed = 7,
                                AdPresenter* presenter = nullptr) {
        // Steps 0.05 s past the start time, which is 33 frames for a start at 0.5 s, so the start
        // has been pumped by the time it is checked. Only events is cleared here; a test that goes
        // on to read times clears both.
        SimulatedAdNetwork& made = Make(settings, seed, presenter);
        made.SetSdkKey(kKey);
        made.Initialize([] {});
        StepSeconds(settings.startSeconds + 0.05);
        EXPECT_TRUE(made.IsInitialized());
        events.clear();
        return made;
    }

    // The kind is captured by value because the handlers outlive this call. It becomes the prefix
    // that keeps interstitial and rewarded events apart in one shared list.
    FullScreenAdHandlers Handlers(const std::string& kind) {
        FullScreenAdHandlers handlers;
        handlers.onAdLoaded = [this, kind](const std::string& u, const AdInfo& i) {
            Record(kind + ".loaded", u, i);
        };
        handlers.onAdLoadFailed = [this, kind](const std::string& u, const AdError& e) {
            Record(kind + ".loadFailed", u, e);
        };
        handlers.onAdDisplayed = [this, kind](const std::string& u, const AdInfo& i) {
            Record(kind + ".displayed", u, i);
        };
        handlers.onAdDisplayFailed = [this, kind](const std::string& u, const AdError& e, const AdInfo&) {
            Record(kind + ".displayFailed", u, e);
        };
        handlers.onAdClicked = [this, kind](const std::string& u, const AdInfo& i) {
            Record(kind + ".clicked", u, i);
        };
        handlers.onAdHidden = [this, kind](const std::string& u, const AdInfo& i) {
            Record(kind + ".hidden", u, i);
        };
        handlers.onAdReceivedReward = [this, kind](const std::string& u, const AdInfo& i) {
            Record(kind + ".reward", u, i);
        };
        handlers.onAdRevenuePaid = [this, kind](const std::string& u, const AdInfo& i) {
            Record(kind + ".revenue", u, i);
        };
        return handlers;
    }

    void Record(const std::string& what, const std::string& unit, const AdInfo& info) {
        // Checked on every load and payment in whichever test is running, so a wrong unit or a
        // revenue outside the range of TestSettings fails there too.
        if (what.ends_with(".loaded") || what.ends_with(".revenue")) {
            EXPECT_EQ(info.adUnitIdentifier, unit);
            EXPECT_FALSE(info.networkName.empty());
            EXPECT_GE(info.revenue, 0.01);
            EXPECT_LE(info.revenue, 0.03);
        }
        // The revenue is part of the line, so comparing two lines also compares the impressions
        // they belong to, to six decimals.
        Push(fmt::format("{} {} {:.6f}", what, unit, info.revenue));
    }
    void Record(const std::string& what, const std::string& unit, const AdError& error) {
        Push(fmt::format("{} {} {}", what, unit, error.code));
    }
    void Push(std::string line) {
        // The engine's clock does not move while a test pumps by hand, so the time set by that
        // test comes first.
        times.push_back(clock ? *clock : engine.clock().unscaledTime);
        events.push_back(std::move(line));
    }

    // Counts frames at 60 a second. The added half rounds to the nearest frame, since a product
    // such as 0.55 * 60 may land a hair off 33 and a plain cast could then lose a frame.
    void StepSeconds(double seconds) { Step(static_cast<int>(seconds * 60.0 + 0.5)); }

    // The time of the first event starting with `prefix`, or -1.
    double TimeOf(const std::string& prefix) const {
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i].starts_with(prefix)) return times[i];
        }
        // No event has a negative time, so a missing event shows up as a failed time comparison
        // rather than passing as time 0.
        return -1.0;
    }
    // A prefix can be as wide as the test needs: "interstitial.loaded" counts one outcome,
    // "interstitial." counts every interstitial event.
    int Count(const std::string& prefix) const {
        int count = 0;
        for (const std::string& event : events) count += event.starts_with(prefix) ? 1 : 0;
        return count;
    }
    // The event names only, in order.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        // Cuts at the first space, which leaves the name without unit, revenue or error code, for
        // tests that care about order alone.
        for (const std::string& event : events) names.push_back(event.substr(0, event.find(' ')));
        return names;
    }

    std::vector<std::string> events;
    // Paired with events by index: times[i] belongs to events[i]. A test that clears events and
    // then asks for a time must clear this as well, or it reads the time of an older event.
    std::vector<double> times;
    // Set while a test pumps by hand.
    std::optional<double> clock;
    // Tests switch its reachable flag to take the network away and bring it back.
    InMemoryDevice device;
    ServiceLoop loop{engine, true};
    // Declared after the device it is built on, so it is destroyed first.
    std::unique_ptr<SimulatedAdNetwork> network;
};

// The pump runs once a frame, so an event can come up to one frame after it is due. Time checks
// allow this much plus 1e-9 for rounding.
constexpr double kFrame = 1.0 / 60.0;

TEST_F(SimulatedAdNetworkTest, StartsOnceAfterTheStartTimeAndOnlyWithAWellFormedKey) {
    SimulatedAdNetwork& ads = Make();
    int started = 0;
    ads.SetSdkKey(kKey);
    ads.Initialize([&] { ++started; });
    // A second call while the start is still pending; the count at the end shows that one callback
    // ran for the two calls.
    ads.Initialize([&] { ++started; });
    EXPECT_EQ(started, 0);
    // 27 frames, still short of the 0.5 s start time. The 6 frames stepped next bring it to 0.55
    // s.
    StepSeconds(0.45);
    EXPECT_FALSE(ads.IsInitialized());
    StepSeconds(0.1);
    EXPECT_TRUE(ads.IsInitialized());
    StepSeconds(2.0);
    EXPECT_EQ(started, 1);

    // Three ways to be malformed: empty, one character short at 85, and the full 86 with a
    // character that is not accepted. The last shows that the length alone is not enough.
    for (const std::string& bad : {std::string(), kKey.substr(1), kKey.substr(1) + "!"}) {
        // Labels a failure with the key's length.
        SCOPED_TRACE(bad.size());
        // A new capture for each key, so the message found below was logged for this key and not
        // for the one before.
        engine::testing::LogCapture capture;
        SimulatedAdNetwork& stopped = Make();
        bool called = false;
        stopped.SetSdkKey(bad);
        stopped.Initialize([&] { called = true; });
        StepSeconds(5.0);
        EXPECT_FALSE(stopped.IsInitialized());
        EXPECT_FALSE(called);
        EXPECT_NE(capture.Text().find("SDK key"), std::string::npos);
        // Searching for an empty string finds it at position 0 in any text, so the check would
        // fail for the empty key whatever was logged.
        if (!bad.empty()) {
            EXPECT_EQ(capture.Text().find(bad), std::string::npos) << "the key was logged";
        }
    }
}

TEST_F(SimulatedAdNetworkTest, ALoadFillsAfterItsLatencyOnThePumpClock) {
    AdSettings settings = TestSettings();
    // Twice the interstitial's latency, so the two loads asked for together arrive at different
    // times and each is seen to follow its own setting.
    settings.rewarded.loadLatencySeconds = 2.0;
    SimulatedAdNetwork& ads = Make(settings);
    ads.LoadInterstitial(kUnit);  // before the start: ignored
    ads.SetSdkKey(kKey);
    ads.Initialize(nullptr);
    StepSeconds(0.55);
    ASSERT_TRUE(ads.IsInitialized());
    EXPECT_TRUE(events.empty());

    // Loads are timed from the moment they are asked for, not from the start of the network, so
    // expected times are built on this.
    const double asked = engine.clock().unscaledTime;
    ads.LoadInterstitial(kUnit);
    ads.LoadRewardedAd(kOther);  // a unit the game never configured is served all the same
    EXPECT_TRUE(events.empty()) << "handlers run in the pump, not in the call";
    // 57 frames, just short of the 1.0 s latency; the 6 frames after the checks carry it over.
    StepSeconds(0.95);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(ads.IsInterstitialReady(kUnit));
    StepSeconds(0.1);
    EXPECT_EQ(Names(), std::vector<std::string>{"interstitial.loaded"});
    EXPECT_NEAR(TimeOf("interstitial.loaded"), asked + 1.0, kFrame + 1e-9);
    EXPECT_TRUE(ads.IsInterstitialReady(kUnit));
    // Readiness is kept per kind: the same unit is ready as an interstitial and not as a rewarded
    // ad.
    EXPECT_FALSE(ads.IsRewardedAdReady(kUnit));

    // Asking again while one is ready, or while one is on its way, changes nothing.
    ads.LoadInterstitial(kUnit);
    // Asked again at about 1.05 s, while the first request is under way. If this restarted the
    // wait, the ad would arrive near 3.05 s and not at the 2.0 s checked below.
    ads.LoadRewardedAd(kOther);
    StepSeconds(1.0);
    EXPECT_NEAR(TimeOf("rewarded.loaded"), asked + 2.0, kFrame + 1e-9);
    // Long enough for a second load to arrive if one of the repeated calls had started it, which
    // the counts of 1 rule out.
    StepSeconds(3.0);
    EXPECT_EQ(Count("interstitial.loaded"), 1);
    EXPECT_EQ(Count("rewarded.loaded"), 1);
    EXPECT_TRUE(ads.IsRewardedAdReady(kOther));
}

TEST_F(SimulatedAdNetworkTest, LoadsFailWithoutFillOrWithoutNetwork) {
    struct Case {
        const char* name;
        double fillRate;
        bool reachable;
        int code;
    };
    // The second case has a fill rate of 1.0, so its failure can only come from the unreachable
    // device.
    for (const Case& c : {Case{"no fill", 0.0, true, SimulatedAdNetwork::kNoFill},
                          Case{"no network", 1.0, false, SimulatedAdNetwork::kNoNetwork}}) {
        SCOPED_TRACE(c.name);
        AdSettings settings = TestSettings();
        settings.interstitial.fillRate = settings.rewarded.fillRate = settings.banner.fillRate = c.fillRate;
        // Set before the start, which shows as well that the network starts while the device is
        // unreachable.
        device.reachable = c.reachable;
        SimulatedAdNetwork& ads = Started(settings);
        ads.LoadInterstitial(kUnit);
        ads.LoadRewardedAd(kUnit);
        ads.CreateBanner(kUnit, BannerPosition::kBottomCenter);
        ads.ShowBanner(kUnit);
        StepSeconds(1.1);
        const std::string code = std::to_string(c.code);
        // All three loads have the same latency and fall due together, and the expected list holds
        // them to the order in which they were asked for.
        EXPECT_EQ(events, (std::vector<std::string>{"interstitial.loadFailed " + kUnit + " " + code,
                                                    "rewarded.loadFailed " + kUnit + " " + code,
                                                    "banner.loadFailed " + kUnit + " " + code}));
        EXPECT_FALSE(ads.IsInterstitialReady(kUnit));
        EXPECT_FALSE(ads.IsRewardedAdReady(kUnit));
        // Asking to show the banner was not enough, because its load failed.
        EXPECT_FALSE(ads.IsBannerShown(kUnit));
        // A failed load leaves the unit free to try again.
        device.reachable = true;
        events.clear();
        ads.LoadInterstitial(kUnit);
        StepSeconds(1.1);
        // Any outcome counts. With no fill the retry fails again, and with the network back it
        // loads; either way one new event proves that the unit accepted a new load.
        EXPECT_EQ(Count("interstitial."), 1);
    }
}

TEST_F(SimulatedAdNetworkTest, ShowingWhatIsNotReadyFailsAtTheNextPump) {
    SimulatedAdNetwork& ads = Started();
    // Nothing was loaded, so both calls fail, and the failure is reported by the next pump rather
    // than inside the call.
    ads.ShowInterstitial(kUnit);
    ads.ShowRewardedAd(kUnit);
    EXPECT_TRUE(events.empty());
    Step();
    const std::string notReady = std::to_string(SimulatedAdNetwork::kNotReady);
    EXPECT_EQ(events, (std::vector<std::string>{"interstitial.displayFailed " + kUnit + " " + notReady,
                                                "rewarded.displayFailed " + kUnit + " " + notReady}));

    // With every show failing, the ready ad is used up and reported, and nothing plays.
    AdSettings failing = TestSettings();
    failing.interstitial.showFailureRate = 1.0;
    SimulatedAdNetwork& broken = Started(failing);
    broken.LoadInterstitial(kUnit);
    StepSeconds(1.1);
    broken.ShowInterstitial(kUnit);
    Step();
    EXPECT_EQ(Names(), (std::vector<std::string>{"interstitial.loaded", "interstitial.displayFailed"}));
    EXPECT_EQ(events.back(),
              "interstitial.displayFailed " + kUnit + " " + std::to_string(SimulatedAdNetwork::kShowFailed));
    // The failed show consumed the ad, so the unit has to be loaded again before another try.
    EXPECT_FALSE(broken.IsInterstitialReady(kUnit));
    EXPECT_FALSE(broken.IsShowingAd());
}

TEST_F(SimulatedAdNetworkTest, HeadlessAdsCloseThemselvesAfterTheWatchTime) {
    struct Case {
        bool rewarded;
        double earlyCloseRate;
        std::vector<std::string> names;
        double hiddenAfter;
    };
    // The first row sets the early-close rate to 1.0 and still expects the full 5.0 s, since the
    // rate applies to rewarded ads alone. The last row closes at half the watch time, 5.0 / 2 =
    // 2.5 s, and so has no reward.
    const std::vector<Case> cases = {
        {false, 1.0, {"interstitial.displayed", "interstitial.revenue", "interstitial.hidden"}, 5.0},
        {true, 0.0, {"rewarded.displayed", "rewarded.revenue", "rewarded.reward", "rewarded.hidden"}, 5.0},
        {true, 1.0, {"rewarded.displayed", "rewarded.revenue", "rewarded.hidden"}, 2.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rewarded << " " << c.earlyCloseRate);
        AdSettings settings = TestSettings();
        settings.rewardedEarlyCloseRate = c.earlyCloseRate;
        SimulatedAdNetwork& ads = Started(settings);
        const auto load = [&] { c.rewarded ? ads.LoadRewardedAd(kUnit) : ads.LoadInterstitial(kUnit); };
        const auto ready = [&] {
            return c.rewarded ? ads.IsRewardedAdReady(kUnit) : ads.IsInterstitialReady(kUnit);
        };
        load();
        StepSeconds(1.1);
        ASSERT_TRUE(ready());
        events.clear();
        // Cleared along with events because TimeOf is used below and the two lists are matched by
        // index.
        times.clear();
        c.rewarded ? ads.ShowRewardedAd(kUnit) : ads.ShowInterstitial(kUnit);
        // The show takes effect in this pump. The watch time runs from the displayed event, so
        // that event is the base for the checks that follow.
        Step();
        EXPECT_TRUE(ads.IsShowingAd());
        EXPECT_FALSE(ready()) << "a shown ad is used up";
        const std::string kind = c.rewarded ? "rewarded" : "interstitial";
        const double displayed = TimeOf(kind + ".displayed");
        // Stops 0.1 s before the expected close and then steps 0.2 s, so the ad is seen open on
        // one side of the moment and closed on the other.
        StepSeconds(c.hiddenAfter - 0.1);
        EXPECT_EQ(Count(kind + ".hidden"), 0);
        StepSeconds(0.2);
        EXPECT_EQ(Names(), c.names);
        EXPECT_NEAR(TimeOf(kind + ".hidden") - displayed, c.hiddenAfter, kFrame + 1e-9);
        EXPECT_FALSE(ads.IsShowingAd());
        // The displayed and paid impression is the one that loaded.
        EXPECT_EQ(events[0].substr(events[0].find(' ')), events[1].substr(events[1].find(' ')));
    }
}

TEST_F(SimulatedAdNetworkTest, ABannerLoadsPaysOnceAndShowsOnlyWhenLoadedAndAsked) {
    SimulatedAdNetwork& ads = Started();
    ads.ShowBanner(kUnit);  // not created: ignored
    ads.CreateBanner(kUnit, BannerPosition::kBottomCenter);
    // These settings are given while the banner is still loading, and the load must go through all
    // the same.
    ads.SetBannerBackgroundColor(kUnit, {0.1f, 0.2f, 0.3f, 1.0f});
    ads.SetBannerWidth(kUnit, 320.0f);
    ads.SetBannerExtraParameter(kUnit, "text", "Hello");
    StepSeconds(0.9);
    EXPECT_TRUE(events.empty());
    StepSeconds(0.2);
    EXPECT_EQ(Names(), (std::vector<std::string>{"banner.loaded", "banner.revenue"}));
    // Loaded but hidden: the request made before the banner existed was dropped, not remembered.
    EXPECT_FALSE(ads.IsBannerShown(kUnit));
    ads.ShowBanner(kUnit);
    EXPECT_TRUE(ads.IsBannerShown(kUnit));
    ads.HideBanner(kUnit);
    EXPECT_FALSE(ads.IsBannerShown(kUnit));
    // Time enough for a second payment to turn up, if showing or hiding the banner could cause
    // one.
    StepSeconds(5.0);
    EXPECT_EQ(events.size(), 2u) << "one revenue per load";

    // Created again, the banner starts over: hidden until its new load is in.
    ads.ShowBanner(kUnit);
    // The banner was on screen just before this call, so the check after it shows that creating it
    // again takes it down at once.
    ads.CreateBanner(kUnit, BannerPosition::kTopCenter);
    EXPECT_FALSE(ads.IsBannerShown(kUnit));
    StepSeconds(1.1);
    // One payment from the first load and one from the second, as events was not cleared in
    // between.
    EXPECT_EQ(Count("banner.revenue"), 2);
}

// Records what the network asks the window to show and lets a test tap the ad.
class FakePresenter : public AdPresenter {
public:
    void ShowFullScreen(const FullScreenAdView& view) override { shown = view; }
    void HideFullScreen() override { shown.reset(); }
    void ShowBanner(const std::string& key, const BannerAdView& view) override { banners[key] = view; }
    void HideBanner(const std::string& key) override { banners.erase(key); }
    // Hands over the taps and leaves the list empty, so each tap reaches the network once. Without
    // that, a single tap would be repeated at every pump.
    std::vector<AdTap> TakeTaps() override { return std::exchange(taps, {}); }

    // Empty while no full-screen ad is on screen, so a test can check the optional itself to see
    // whether the ad was closed.
    std::optional<FullScreenAdView> shown;
    std::map<std::string, BannerAdView> banners;
    std::vector<AdTap> taps;
};

TEST_F(SimulatedAdNetworkTest, InAWindowThePlayerClosesTheAd) {
    FakePresenter window;
    AdSettings settings = TestSettings();
    settings.rewardedEarlyCloseRate = 1.0;  // headless only: in a window the player decides
    SimulatedAdNetwork& ads = Started(settings, 7, &window);
    ads.LoadInterstitial(kUnit);
    ads.LoadRewardedAd(kUnit);
    StepSeconds(1.1);

    // An interstitial counts down, ignores a close before its time, and closes on the tap after it.
    events.clear();
    ads.ShowInterstitial(kUnit);
    Step();
    ASSERT_TRUE(window.shown);
    EXPECT_FALSE(window.shown->rewarded);
    EXPECT_FALSE(window.shown->closable);
    EXPECT_EQ(window.shown->secondsLeft, 5);
    EXPECT_FALSE(window.shown->creative.title.empty());
    // Both taps arrive in the same pump while the countdown runs. The body tap counts as a click,
    // and the close is dropped, not kept for later.
    window.taps = {AdTap::kBody, AdTap::kClose};
    StepSeconds(2.1);
    // 2.1 s after it was displayed, 2.9 of the 5 seconds remain and the view says 3.
    EXPECT_EQ(window.shown->secondsLeft, 3);
    StepSeconds(4.0);
    ASSERT_TRUE(window.shown) << "it waits for the player";
    EXPECT_TRUE(window.shown->closable);
    window.taps = {AdTap::kClose};
    Step();
    EXPECT_FALSE(window.shown);
    EXPECT_EQ(Names(), (std::vector<std::string>{"interstitial.displayed", "interstitial.revenue",
                                                 "interstitial.clicked", "interstitial.hidden"}));

    // A rewarded ad pays the moment its time has run and closes when the player taps.
    events.clear();
    times.clear();
    ads.ShowRewardedAd(kUnit);
    Step();
    EXPECT_TRUE(window.shown->rewarded);
    EXPECT_TRUE(window.shown->closable) << "a rewarded ad can always be left";
    // Just past the 5.0 s watch time. The ad is still open, so the reward is seen to come from the
    // time running out and not from the closing.
    StepSeconds(5.1);
    EXPECT_TRUE(window.shown->rewardEarned);
    EXPECT_NEAR(TimeOf("rewarded.reward") - TimeOf("rewarded.displayed"), 5.0, kFrame + 1e-9);
    // The ad stays up after the reward until the player taps. With the early-close rate at 1.0, a
    // headless network would have closed it at 2.5 s.
    StepSeconds(3.0);
    window.taps = {AdTap::kClose};
    Step();
    EXPECT_EQ(Names(), (std::vector<std::string>{"rewarded.displayed", "rewarded.revenue", "rewarded.reward",
                                                 "rewarded.hidden"}));

    // Closed before its time: no reward.
    ads.LoadRewardedAd(kUnit);
    StepSeconds(1.1);
    events.clear();
    ads.ShowRewardedAd(kUnit);
    // The first of these 294 frames displays the ad, so the tap in the frame after them comes 4.9
    // s into it, just before the reward is due.
    StepSeconds(4.9);
    window.taps = {AdTap::kClose};
    // Runs past the 5.0 s mark, so a reward still paid after the close would show up in the list.
    StepSeconds(1.0);
    EXPECT_EQ(Names(),
              (std::vector<std::string>{"rewarded.displayed", "rewarded.revenue", "rewarded.hidden"}));

    // Only one full-screen ad at a time.
    ads.LoadInterstitial(kUnit);
    ads.LoadRewardedAd(kUnit);
    StepSeconds(1.1);
    events.clear();
    ads.ShowInterstitial(kUnit);
    // This ad is loaded and ready, so the error is down to the interstitial that holds the screen.
    ads.ShowRewardedAd(kUnit);
    Step();
    EXPECT_EQ(events.back(),
              "rewarded.displayFailed " + kUnit + " " + std::to_string(SimulatedAdNetwork::kAlreadyShowing));

    // The banner strip appears with the game's settings once loaded and asked for.
    ads.CreateBanner(kOther, BannerPosition::kBottomCenter);
    ads.SetBannerBackgroundColor(kOther, {0.2f, 0.4f, 0.6f, 1.0f});
    // Asked for before the load is in. Unlike a request for a banner that does not exist, this one
    // is remembered and takes effect once the banner has loaded.
    ads.ShowBanner(kOther);
    StepSeconds(0.9);
    EXPECT_TRUE(window.banners.empty());
    StepSeconds(0.2);
    ASSERT_EQ(window.banners.count(kOther), 1u);
    EXPECT_EQ(window.banners[kOther].background, glm::vec4(0.2f, 0.4f, 0.6f, 1.0f));
    ads.HideBanner(kOther);
    // The window is checked after a pump, which gives the network its turn to pass the change on.
    Step();
    EXPECT_TRUE(window.banners.empty());
}

// A game that loads again after every end and shows whatever loads, on a network where everything is
// left to chance: the same seed replays the same story, another seed tells another. Pumped by hand from
// time 0, so every run sees exactly the same clock.
TEST_F(SimulatedAdNetworkTest, TheSameSeedGivesTheSameEvents) {
    AdSettings settings = TestSettings();
    // Rates strictly between 0 and 1 leave each outcome to the random numbers, which is what makes
    // the seed matter.
    settings.interstitial.fillRate = settings.rewarded.fillRate = settings.banner.fillRate = 0.6;
    settings.interstitial.showFailureRate = settings.rewarded.showFailureRate = 0.3;
    settings.rewardedEarlyCloseRate = 0.5;
    settings.watchSeconds = 2.0;

    const auto run = [&](uint32_t seed) {
        events.clear();
        times.clear();
        // Built here and never added to the loop, so nothing but the pump below moves it and each
        // run begins with a fresh network at time 0.
        SimulatedAdNetwork ads(settings, device, seed);
        double now = 0.0;
        const auto pump = [&](double seconds) {
            for (int i = 0; i < static_cast<int>(seconds * 60.0); ++i) {
                now += kFrame;
                // Set before the pump because handlers run inside it and Push reads this time.
                clock = now;
                ads.Pump({now, true});
            }
        };
        // Copied into the handlers below but refers to the network by reference; both the handlers
        // and that network belong to this one run.
        const auto reload = [&ads](bool isRewarded, const std::string& unit) {
            isRewarded ? ads.LoadRewardedAd(unit) : ads.LoadInterstitial(unit);
        };
        for (const bool isRewarded : {false, true}) {
            FullScreenAdHandlers handlers = Handlers(isRewarded ? "rewarded" : "interstitial");
            // Wraps the recording handler rather than replacing it: the event is written first,
            // then the game reacts. The reaction calls the network from inside its own handler, so
            // this test also depends on such calls being allowed.
            handlers.onAdLoaded = [record = handlers.onAdLoaded, &ads, isRewarded](const std::string& unit,
                                                                                   const AdInfo& info) {
                record(unit, info);
                isRewarded ? ads.ShowRewardedAd(unit) : ads.ShowInterstitial(unit);
            };
            handlers.onAdLoadFailed = [record = handlers.onAdLoadFailed, reload, isRewarded](
                                          const std::string& unit, const AdError& error) {
                record(unit, error);
                reload(isRewarded, unit);
            };
            handlers.onAdDisplayFailed = [record = handlers.onAdDisplayFailed, reload, isRewarded](
                                             const std::string& unit, const AdError& error,
                                             const AdInfo& info) {
                record(unit, error, info);
                reload(isRewarded, unit);
            };
            // Closes the cycle. Loaded leads to show, and failed or hidden leads to a new load, so
            // the game keeps producing events without further calls from the test.
            handlers.onAdHidden = [record = handlers.onAdHidden, reload, isRewarded](const std::string& unit,
                                                                                     const AdInfo& info) {
                record(unit, info);
                reload(isRewarded, unit);
            };
            isRewarded ? ads.SetRewardedHandlers(handlers) : ads.SetInterstitialHandlers(handlers);
        }
        ads.SetBannerHandlers(BannerHandlers());
        ads.SetSdkKey(kKey);
        ads.Initialize(nullptr);
        // Carries the network past its 0.5 s start, since loads asked for earlier would be
        // ignored.
        pump(1.0);
        ads.LoadInterstitial(kUnit);
        ads.LoadRewardedAd(kOther);
        // Five rounds of 12 s, 61 s with the lead-in. Each round creates the banner anew, which
        // gives it five separate chances to fill.
        for (int i = 0; i < 5; ++i) {
            ads.CreateBanner(kUnit, BannerPosition::kBottomCenter);
            pump(12.0);
        }
        std::vector<std::string> story;
        for (size_t i = 0; i < events.size(); ++i)
            story.push_back(fmt::format("{:.4f} {}", times[i], events[i]));
        // Hands timekeeping back to the engine's clock, so no later event is stamped with this
        // run's last time.
        clock.reset();
        return story;
    };
    const std::vector<std::string> first = run(42);
    const std::vector<std::string> again = run(42);
    const std::vector<std::string> other = run(43);
    // Two empty or very short runs would be equal too, so the comparison means something only when
    // enough has happened.
    EXPECT_GT(first.size(), 20u);
    EXPECT_EQ(first, again);
    EXPECT_NE(first, other);
    // Chance played its part: some of each outcome.
    const std::string all = fmt::format("{}", fmt::join(first, "\n"));
    for (const char* outcome : {"loadFailed", "displayFailed", "reward", "hidden", "banner.revenue"})
        EXPECT_NE(all.find(outcome), std::string::npos) << outcome;
}

}  // namespace
}  // namespace platform
