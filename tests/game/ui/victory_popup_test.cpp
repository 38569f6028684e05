/*
 * Pins down how a won level pays out: first the reward arithmetic and the spinner zones as plain
 * functions, then the complete popup, stepped frame by frame over an in-memory store and simulated
 * ads. The fixture arranges a run whose base reward is 21 on a saved balance of 500, so an ad pays
 * 42, 63, 84 or 105 and the plain choice 21. A typical test opens the popup, waits for the needle
 * or the late button, taps, feeds the ad callbacks by hand and steps on until the coins land.
 */
#include "content/victory_popup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/engine_fixture.h"
#include "common/log_capture.h"
#include "common/service_twins.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/core/screen.h"
#include "engine/core/transform.h"
#include "engine/input/input.h"
#include "engine/storage/json_record.h"
#include "engine/storage/prefs.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/core/game_manager.h"
#include "game/progress/data_manager.h"
#include "game/progress/data_tables.h"
#include "game/progress/database.h"
#include "game/run/player_controller.h"
#include "game/services/ads_manager.h"
#include "game/services/player_prefs.h"
#include "game/ui/game_ui_manager.h"
#include "game/ui/popup_ending.h"

namespace game::testing {
namespace {

constexpr const char* kRewarded = "00000000000000b2";
constexpr int kSavedCoins = 500;

// Worked from the rows, the base is steps x (50 + coins) x 0.1 x income, then rounded. One step
// with 55 coins gives 105 x 0.1 = 10.5, which must become 10, while 65 coins give 11.5 and become
// 12; rounding halves upward would pay 11 for the first.
TEST(VictoryRewardTest, BaseRewardIsFormedInSinglePrecisionAndRoundsHalvesToEven) {
    struct Case {
        int multiID;
        int rewardCoin;
        float income;
        int reward;
    };
    const Case cases[] = {
        {3, 20, 1.0f, 21},                     // 3 x 70 x 0.1 x 1
        {0, 20, 1.5f, 0},                      // a boss level reaches no multiplier step
        {1, 0, 1.0f, 5},   {1, 55, 1.0f, 10},  // 10.5 goes to the even neighbour
        {1, 65, 1.0f, 12},                     // 11.5 too
        {4, 10, 1.3f, 31},                     // 240 x 0.1 x 1.3 = 31.2
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VictoryBaseReward(c.multiID, c.rewardCoin, c.income), c.reward)
            << c.multiID << " steps, " << c.rewardCoin << " coins, income " << c.income;
    }
}

// The boundaries lie between 18 and 18.5, -40.5 and -41, and -77.5 and -78, with a pair of rows on
// either side of each. Angles past 180 count as negative: 319 is read as -41 and lands in the x4
// zone, while 180 itself stays in x2.
TEST(VictoryRewardTest, SpinnerZonesByNeedleAngle) {
    struct Case {
        float degrees;
        int multiplier;
    };
    const Case cases[] = {
        {90.0f, 2},  {18.5f, 2},  {18.0f, 3},  {0.0f, 3},   {-40.5f, 3}, {-41.0f, 4}, {-77.5f, 4},
        {-78.0f, 5}, {-90.0f, 5}, {350.0f, 3}, {319.0f, 4}, {282.0f, 5}, {270.0f, 5}, {180.0f, 2},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpinMultiplierAt(c.degrees), c.multiplier) << c.degrees << " degrees";
    }
}

// The victory popup as the content builds it, on a game scene's worth of objects: the saved record
// (500 coins) on an in-memory store, the upgrade table, the ad manager on the in-memory network, a
// coin manager with its interface burst, and the runner and main interface held inactive so that only
// the fields the popup reads take part.
class VictoryPopupTest : public engine::testing::EngineTest {
protected:
    VictoryPopupTest() {
        engine::Screen::SetSize(540, 960);
        engine::Input::Reset();
        // These pointers are static and outlive a fixture; without the resets a test could start
        // with an instance left by the one before it.
        Database::instance.Reset();
        DataManager::Instance.Reset();
        PlayerController::Instance.Reset();
        GameManager::Instance.Reset();
        GameUIManager::Instance.Reset();
        prefs = engine::Prefs::Open(":memory:");
        PlayerPrefs::SetStore(prefs.get());

        database = &engine::GameObject::Create("Database").AddComponent<Database>();
        database->database.currentCoin = kSavedCoins;
        auto& data = engine::GameObject::Create("DataManager").AddComponent<DataManager>();
        // The tables go in as JSON text made from the structs themselves, and are in place before
        // the first frame is stepped. The expected base of 21 depends on the income factor staying
        // 1 here.
        data.data_ListUpgrade_Default =
            engine::ToJson(ListDataUpgrade{{{150, 1.0f, 0.0f}, {160, 1.5f, 100.0f}}});
        data.data_ListCharacter_Default = engine::ToJson(ListDataCharacter{{{0, 0.0f, 100, 10}}});
        data.data_ListMultilier_Default = engine::ToJson(ListDataMultiplier{{{0, 1.0f, 0.0f}}});
        auto& ads = engine::GameObject::Create("AdsManager").AddComponent<AdsManager>();
        ads.RewardedAdUnitId = kRewarded;
        services.ReadyTracker();

        engine::GameObject& held = engine::GameObject::Create("Held");
        held.SetActive(false);
        runner = &held.AddComponent<PlayerController>();
        runner->currentMultiID = 3;
        PlayerController::Instance = runner;
        interface = &held.AddComponent<GameUIManager>();
        GameUIManager::Instance = interface;

        engine::GameObject& fx = engine::GameObject::Create("FX");
        coins = &fx.AddComponent<GameManager>();
        burst = &engine::GameObject::Create("CoinBlastUI");
        burst->SetActive(false);
        coins->fx_coin_blast_UI = burst;

        engine::GameObject& canvas = engine::GameObject::Create("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::CanvasScaler>().SetReferenceResolution({1080.0f, 1920.0f});
        engine::GameObject& counter = engine::GameObject::Create("TextCoin", &canvas.transform());
        counter.AddComponent<engine::RectTransform>().SetSizeDelta({360.0f, 110.0f});
        interface->textCoin = counter.AddComponent<engine::Text>();
        // During the run the counter shows the balance plus the coins picked up.
        interface->textCoin->SetText(std::to_string(kSavedCoins + 20));

        // The next level: the rate prompt loads the game scene again once the payout is done.
        engine.RegisterScene(1, "Game", [this](engine::Scene&) { ++nextLevelBuilds; });

        root = &content::BuildVictoryPopup(canvas.transform());
        popup = root->GetComponent<PopupEnding>();
        Step(3);
        services.ads.Start();
        // The base is worked out when the popup is shown, so the coins must be set before Open: 3
        // x (50 + 20) x 0.1 x 1 = 21.
        coins->rewardCoin = 20;
    }
    ~VictoryPopupTest() override {
        // The engine belongs to the base class and would outlive the systems declared here, so it
        // is shut down first, while they and the store still exist. The static store pointer is
        // then cleared before prefs is destroyed.
        engine.Shutdown();
        PlayerPrefs::SetStore(nullptr);
        engine::Input::Reset();
    }

    void Open() {
        root->SetActive(true);
        Step();
    }
    // Rounds to the nearest whole frame, as a plain cast would drop one whenever the division
    // falls slightly short; 0.4 s becomes 24 frames.
    void StepSeconds(float seconds) { Step(static_cast<int>(seconds / kStep + 0.5f)); }

    engine::Button& NextLevel() const { return *popup->buttonNextLevel; }
    engine::Button& WatchAds() const { return *popup->buttonWatchAds; }
    static glm::vec2 Where(const engine::Button& button) {
        return button.GetComponent<engine::RectTransform>()->ScreenPosition();
    }
    // A finger's tap: down on one frame, up on the next.
    void Tap(const engine::Button& button) {
        // Read once before the press, so the release lands on the same spot even if the button
        // moves or scales in between. The needle swings on until the click registers, so callers
        // aim well inside a zone.
        const glm::vec2 at = Where(button);
        engine::Input::Feed().PointerDown(at);
        Step();
        engine::Input::Feed().PointerUp(at);
        Step();
    }
    bool Hittable(const engine::Button& button) { return ui.Raycast(Where(button)).button == &button; }

    float Needle() const {
        float a = NeedleAngle(*popup->rectTransformNeedle);
        return a > 180.0f ? a - 360.0f : a;
    }
    // Runs until the needle is inside the open interval of angles.
    void StepUntilNeedleIn(float low, float high) {
        // The limit of 600 frames, about ten seconds, makes a stopped needle fail rather than hang
        // the run. A fatal assertion here leaves only this helper; the calling test carries on.
        for (int i = 0; i < 600 && !(Needle() > low && Needle() < high); ++i) Step();
        ASSERT_TRUE(Needle() > low && Needle() < high) << "the needle never reached " << low << ".." << high;
    }

    void ReadyRewarded() { services.ads.readyRewarded = kRewarded; }
    // The order of a completed ad: shown, rewarded, closed. The popup is paid some frames after
    // these callbacks return, so a test must step on before it checks the coins.
    void EarnReward() {
        services.ads.rewarded.onAdDisplayed(kRewarded, {});
        services.ads.rewarded.onAdReceivedReward(kRewarded, {});
        services.ads.rewarded.onAdHidden(kRewarded, {});
    }

    int StoredCoins() const {
        GameData stored;
        EXPECT_TRUE(
            engine::FromJson(PlayerPrefs::GetString(Database::kDatabaseKey), stored, "DATABASE").Ok());
        return stored.currentCoin;
    }
    std::string Counter() const { return interface->textCoin->text(); }
    bool BothButtonsLive() const { return NextLevel().interactable() && WatchAds().interactable(); }
    bool VeilShown() const {
        // The veil is taken to be the watch button's last child, so adding a child after it in the
        // popup's builder would break this lookup.
        const engine::Transform& watch = WatchAds().transform();
        return watch.GetChild(watch.childCount() - 1)->gameObject().activeSelf();
    }

    engine::UiSystem ui{engine};
    engine::TweenSystem tweens{engine};
    engine::AudioSystem audio{engine, engine::AudioOutput::kSilent};
    std::unique_ptr<engine::Prefs> prefs;
    ServiceTwins services{engine};
    Database* database = nullptr;
    PlayerController* runner = nullptr;
    GameUIManager* interface = nullptr;
    GameManager* coins = nullptr;
    engine::GameObject* burst = nullptr;
    engine::GameObject* root = nullptr;
    PopupEnding* popup = nullptr;
    int nextLevelBuilds = 0;
};

// Each frame must show 21 times the current multiplier, so the text cannot lag behind the zone.
// The ends are allowed three degrees because frames sample the swing and need not hit -90 or 90
// exactly.
TEST_F(VictoryPopupTest, TheNeedleSweepsEveryZoneAndTheAdAmountFollowsIt) {
    EXPECT_EQ(popup->totalReward, 0) << "nothing is computed before the popup is shown";
    Open();
    EXPECT_EQ(popup->totalReward, 21);
    EXPECT_EQ(popup->textDefaultReward->text(), "21");
    EXPECT_EQ(popup->textTotalReward->text(), "63") << "the first frame shows the x3 zone at rest";

    std::set<int> zones;
    float lowest = 0.0f;
    float highest = 0.0f;
    for (int i = 0; i < 102; ++i) {  // one swing of 1.7 s
        Step();
        zones.insert(popup->spinMutiply);
        lowest = std::min(lowest, Needle());
        highest = std::max(highest, Needle());
        ASSERT_EQ(popup->textTotalReward->text(), std::to_string(21 * popup->spinMutiply)) << "frame " << i;
    }
    EXPECT_EQ(zones, (std::set<int>{2, 3, 4, 5}));
    EXPECT_NEAR(lowest, -90.0f, 3.0f);
    EXPECT_NEAR(highest, 90.0f, 3.0f);
}

TEST_F(VictoryPopupTest, WatchingTheAdInTheX4ZonePaysFourTimesTheBaseAndStoresIt) {
    Open();
    // The x4 zone runs from about -41 to -77.5, and this narrower window leaves room for the
    // needle to move during the tap.
    StepUntilNeedleIn(-66.0f, -50.0f);
    ReadyRewarded();
    Tap(WatchAds());
    // The needle and both buttons are locked as soon as the ad is asked for, before any callback,
    // so the multiplier paid is the one at the tap.
    EXPECT_FALSE(popup->tweenNeedleRotate.IsActive());
    EXPECT_FALSE(WatchAds().interactable());
    EXPECT_FALSE(NextLevel().interactable());
    EXPECT_EQ(services.ads.Count("ShowRewardedAd"), 1);
    engine::testing::LogCapture logs{spdlog::level::debug};
    EarnReward();
    StepSeconds(0.4f);  // the ad side hands the reward over 0.3 real seconds later
    EXPECT_EQ(popup->totalReward, 84);
    EXPECT_EQ(popup->textTotalReward->text(), "84");
    EXPECT_TRUE(burst->activeSelf()) << "the burst plays at once";
    EXPECT_TRUE(VeilShown());
    EXPECT_FLOAT_EQ(NextLevel().transform().GetChild(0)->gameObject().GetComponent<engine::Text>()->color().a,
                    0.5f);
    // The amount is already on screen but the balance waits: 500 now, 584 within two further
    // seconds.
    EXPECT_EQ(database->database.currentCoin, kSavedCoins);

    StepSeconds(2.0f);
    EXPECT_EQ(database->database.currentCoin, kSavedCoins + 84);
    EXPECT_EQ(StoredCoins(), kSavedCoins + 84) << "stored at once, not left for the next pause";
    EXPECT_EQ(Counter(), std::to_string(kSavedCoins + 84));
    EXPECT_NE(logs.Text().find("watch ads success"), std::string::npos);
    EXPECT_EQ(popup->spinMutiply, 4) << "the needle stays where it was stopped";
}

TEST_F(VictoryPopupTest, NextLevelGrowsInAfterThreeSecondsAndPaysTheBaseOnly) {
    Open();
    // With the frame from Open and the two of the tap this makes 173 frames, about 2.88 s, so the
    // tap still comes before the button appears.
    for (int i = 0; i < 170; ++i) {  // just short of 3 s
        Step();
        ASSERT_EQ(NextLevel().transform().localScale(), glm::vec3(0.0f)) << "frame " << i;
        ASSERT_FALSE(Hittable(NextLevel())) << "frame " << i;
    }
    Tap(NextLevel());
    EXPECT_FALSE(popup->payoutStarted()) << "a tap on the hidden button reaches nothing";

    StepSeconds(0.7f);
    EXPECT_EQ(NextLevel().transform().localScale(), glm::vec3(1.0f));
    ASSERT_TRUE(Hittable(NextLevel()));
    StepUntilNeedleIn(30.0f, 80.0f);  // the x2 zone: the ad amount reads 42
    Tap(NextLevel());
    EXPECT_TRUE(popup->payoutStarted());
    StepSeconds(2.1f);
    EXPECT_EQ(database->database.currentCoin, kSavedCoins + 21);
    EXPECT_EQ(StoredCoins(), kSavedCoins + 21);
    // The counter began at 520, so adding 21 to it would give 541; the expected 521 comes from the
    // saved balance.
    EXPECT_EQ(Counter(), std::to_string(kSavedCoins + 21)) << "the saved balance, not the run's total";
}

TEST_F(VictoryPopupTest, TheNextLevelLoadsThroughTheRatePromptASecondAfterThePayout) {
    Open();
    StepSeconds(3.6f);
    Tap(NextLevel());
    StepSeconds(2.9f);
    EXPECT_EQ(database->database.currentCoin, kSavedCoins + 21);
    EXPECT_EQ(nextLevelBuilds, 0);
    StepSeconds(0.3f);
    EXPECT_EQ(nextLevelBuilds, 1);
}

TEST_F(VictoryPopupTest, AnAdThatBringsNoRewardLeavesBothChoicesOpen) {
    enum class Way { kNoneLoaded, kClosedEarly, kShowFailed };
    // One popup goes through all three failures in turn, so each pass also shows that the previous
    // one left nothing locked.
    for (const Way way : {Way::kNoneLoaded, Way::kClosedEarly, Way::kShowFailed}) {
        SCOPED_TRACE(static_cast<int>(way));
        if (way != Way::kNoneLoaded) ReadyRewarded();
        if (!root->activeSelf()) Open();
        WatchAds().Click();
        if (way == Way::kClosedEarly) services.ads.rewarded.onAdHidden(kRewarded, {});
        if (way == Way::kShowFailed) services.ads.rewarded.onAdDisplayFailed(kRewarded, {-1, "failed"}, {});
        StepSeconds(0.5f);
        EXPECT_TRUE(BothButtonsLive());
        EXPECT_FALSE(popup->choiceTaken());
        EXPECT_TRUE(popup->tweenNeedleRotate.IsActive()) << "the needle swings again";
        EXPECT_FALSE(VeilShown());
        EXPECT_EQ(database->database.currentCoin, kSavedCoins);
    }
    EXPECT_EQ(services.device.toasts, std::vector<std::string>{"No internet connection!"});

    // After the failed show the ad side still holds the reward: a report arriving after the player took
    // the base reward pays nothing more.
    StepSeconds(3.0f);
    Tap(NextLevel());
    services.ads.rewarded.onAdReceivedReward(kRewarded, {});
    StepSeconds(2.5f);
    EXPECT_EQ(database->database.currentCoin, kSavedCoins + 21);
}

TEST_F(VictoryPopupTest, ADoubleTapTakesOnlyTheFirst) {
    Open();
    StepSeconds(3.6f);
    engine::testing::LogCapture logs;
    // A scene binding beside the popup's own subscription, or two taps in quick succession.
    NextLevel().Click();
    NextLevel().Click();
    Tap(NextLevel());
    StepSeconds(2.5f);
    EXPECT_EQ(database->database.currentCoin, kSavedCoins + 21);
    const std::string text = logs.Text();
    // Equal first and last positions mean the name was logged at most once, and the balance of 521
    // shows that the payout did run; two would give 542.
    EXPECT_EQ(text.find("CoWaitShowCoinBlast"), text.rfind("CoWaitShowCoinBlast")) << "one payout";
}

TEST_F(VictoryPopupTest, ADoubleTapOnWatchAdsAsksForOneAdAndPaysOnce) {
    Open();
    ReadyRewarded();
    // Well inside the x3 zone. The direct clicks below let no frame pass, so the payout is 21 x 3
    // = 63.
    StepUntilNeedleIn(-30.0f, 10.0f);
    WatchAds().Click();
    WatchAds().Click();
    EXPECT_EQ(services.ads.Count("ShowRewardedAd"), 1);
    EXPECT_TRUE(services.device.toasts.empty()) << "the second tap never reaches the ad side";
    EXPECT_FALSE(WatchAds().interactable());
    EarnReward();
    StepSeconds(2.5f);
    EXPECT_EQ(database->database.currentCoin, kSavedCoins + 63);
}

TEST_F(VictoryPopupTest, ABossLevelPaysNothingInAnyZone) {
    // Set before Open because the base is fixed when the popup is shown: 0 x 70 x 0.1 = 0, and no
    // multiplier changes that.
    runner->currentMultiID = 0;
    Open();
    for (int i = 0; i < 102; ++i) {
        Step();
        ASSERT_EQ(popup->textTotalReward->text(), "0") << "frame " << i;
    }
    ReadyRewarded();
    Tap(WatchAds());
    EarnReward();
    StepSeconds(2.5f);
    EXPECT_EQ(database->database.currentCoin, kSavedCoins);
    // The payout still runs to its end: the counter moves from the run's 520 to the saved 500.
    EXPECT_EQ(Counter(), std::to_string(kSavedCoins));
}

}  // namespace
}  // namespace game::testing
