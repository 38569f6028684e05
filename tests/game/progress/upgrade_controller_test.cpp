/*
 * Plays the start screen's upgrade buttons through taps, purchases and rewarded ads, and checks
 * the saved levels and coins, the labels and the hero's score. A test first sets table rows and
 * saved levels, then calls Build, which writes the tables, creates the scene and runs its first
 * frames. Buy and TapFree send pointer input, while the ad network's answers are fired by hand
 * through the callbacks in services.ads. A purchase puts its button into a waiting state with a
 * free level on offer, and most of the ad tests start from there.
 */
#include "game/progress/upgrade_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/param_names.h"
#include "content/upgrade_buttons.h"
#include "engine/anim/animator_system.h"
#include "engine/input/input.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/run/run_fixture.h"
#include "game/services/ads_manager.h"
#include "game/ui/game_ui_manager.h"

namespace game::testing {
namespace {

constexpr const char* kRewardedUnit = "00000000000000b2";

// The start screen's two upgrade buttons as the game builds them, on an interface canvas with the main
// interface's coin counter and floating messages, the hero waiting at the start and an ad manager on the
// in-memory network. Taps go through the pointer, as a player's do.
class UpgradeTest : public RunTest {
protected:
    UpgradeTest() {
        // The input state is static and outlives a fixture, so it is cleared before and after each
        // test to keep a pressed pointer from leaking into the next one.
        engine::Input::Reset();
        // Levels from the second on show the upgrades.
        database->database.currentLevel = 1;
        // The saved level is an index into these rows. The first number is the score the hero
        // starts with at that level and the last is the price of reaching it, so a button at level
        // 0 shows row 1's price of 100.
        upgradeRows = {{150, 1.0f, 0.0f}, {200, 1.5f, 100.0f}, {250, 2.0f, 1234.0f}, {300, 2.5f, 5000.0f}};
    }
    ~UpgradeTest() override { engine::Input::Reset(); }

    // Builds the scene and runs the first frame (every Start).
    void Build(int coins) {
        // The balance and any changed rows have to be in place before WriteTables and the first
        // Step, because the buttons take their first look from them.
        database->database.currentCoin = coins;
        WriteTables();
        Hero();
        engine::GameObject& canvas = engine::GameObject::Create("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::CanvasScaler>().SetReferenceResolution({1080.0f, 1920.0f});
        engine::GameObject& coinLabel = engine::GameObject::Create("TextCoin", &canvas.transform());
        coinLabel.AddComponent<engine::RectTransform>().SetSizeDelta({300.0f, 100.0f});
        coinCounter = &coinLabel.AddComponent<engine::Text>();
        engine::GameObject& messages = engine::GameObject::Create("Messages", &canvas.transform());
        messages.AddComponent<engine::RectTransform>();
        engine::GameObject& message = Template("TextShow");
        message.AddComponent<engine::RectTransform>().SetSizeDelta({600.0f, 100.0f});
        message.AddComponent<engine::Text>();

        engine::GameObject& holder = content::BuildUpgradeButtons(canvas.transform());
        // Relies on the builder's child order: the time button first, the income button second.
        timeButton = holder.transform().GetChild(0)->gameObject().GetComponent<UpgradeController>();
        incomeButton = holder.transform().GetChild(1)->gameObject().GetComponent<UpgradeController>();

        auto& main = canvas.AddComponent<GameUIManager>();
        main.goUpgrade = &holder;
        main.textCoin = coinCounter;
        main.prefabTextShow = &message;
        main.tfText = &messages.transform();
        tfText = &messages.transform();

        auto& ads = engine::GameObject::Create("AdsManager").AddComponent<AdsManager>();
        // The same id is used for readyRewarded and in the callbacks the tests fire, so that they
        // concern the ad this manager asks for.
        ads.RewardedAdUnitId = kRewardedUnit;
        Step();
        // The network reports it has started, and the ad manager takes its rewarded ads from then on.
        services.ads.Start();
        Step();
    }

    static glm::vec2 Center(const engine::GameObject& object) {
        // Corners 0 and 2 lie diagonally opposite, so their midpoint is the centre whatever the
        // size or scale.
        const auto corners = object.GetComponent<engine::RectTransform>()->GetWorldCorners();
        return (corners[0] + corners[2]) * 0.5f;
    }
    // Press and release get a frame each, so the interface sees the pointer go down before it sees
    // it come up.
    void Tap(const engine::GameObject& object) {
        const glm::vec2 at = Center(object);
        engine::Input::Feed().PointerDown(at);
        Step();
        engine::Input::Feed().PointerUp(at);
        Step();
    }
    // Sends the tap and checks nothing, so it also serves for taps that must be refused.
    void Buy(UpgradeController& button) { Tap(button.gameObject()); }
    void TapFree(UpgradeController& button) { Tap(button.buttonUpgradeFree->gameObject()); }
    // A rewarded ad ready, asked for through the free button, and watched to the end.
    void WatchFreeLevel(UpgradeController& button) {
        // The ad must be ready before the tap, and the reward is reported before the ad closes;
        // closing without a reward grants nothing.
        services.ads.readyRewarded = kRewardedUnit;
        TapFree(button);
        services.ads.rewarded.onAdReceivedReward(kRewardedUnit, {});
        services.ads.rewarded.onAdHidden(kRewardedUnit, {});
        // The ad manager hands a reward over a few tenths of a real second later.
        Step(30);
    }

    static bool Clickable(const UpgradeController& button) {
        return button.GetComponent<engine::Button>()->interactable();
    }
    static bool FreeOffered(const UpgradeController& button) {
        return button.buttonUpgradeFree->gameObject().activeSelf();
    }
    // The coin mark is the first child of the price text.
    static bool CoinMarkShown(const UpgradeController& button) {
        return button.textCost->transform().GetChild(0)->gameObject().activeSelf();
    }
    int NotEnoughCoinMessages() const {
        int count = 0;
        for (size_t i = 0; i < tfText->childCount(); ++i) {
            // Matches the wording, so other floating messages under the same parent are not
            // counted, and a child without a Text is passed over.
            const auto* text = tfText->GetChild(i)->gameObject().GetComponent<engine::Text>();
            if (text != nullptr && text->text() == "Not Enough Coin") ++count;
        }
        return count;
    }
    const GameData& saved() const { return database->database; }

    engine::UiSystem ui{engine};
    engine::AnimatorSystem animators{engine};
    // These pointers are null until Build fills them in, and the fixture does not own what they
    // point to.
    UpgradeController* timeButton = nullptr;
    UpgradeController* incomeButton = nullptr;
    engine::Text* coinCounter = nullptr;
    engine::Transform* tfText = nullptr;
};

// One price tried against a balance of 100 coins; coinsLeft is what remains after the tap, bought
// or not.
struct PriceCase {
    const char* name;
    float cost;
    bool affordable;
    int coinsLeft;
};
using engine::testing::PrintTo;

class UpgradePriceTest : public UpgradeTest, public ::testing::WithParamInterface<PriceCase> {};

// The price is compared with the balance as a float and paid truncated to whole coins.
TEST_P(UpgradePriceTest, AffordabilityAndPaymentAtThePriceBoundary) {
    const PriceCase& c = GetParam();
    // Row 1 is the one bought from level 0.
    upgradeRows[1].cost = c.cost;
    Build(100);
    EXPECT_EQ(timeButton->bgCanUpgrade->activeSelf(), c.affordable);
    EXPECT_EQ(timeButton->anim->enabled(), c.affordable);

    Buy(*timeButton);
    EXPECT_EQ(saved().currentCoin, c.coinsLeft);
    EXPECT_EQ(saved().currentUpgradeTime, c.affordable ? 1 : 0);
    EXPECT_EQ(NotEnoughCoinMessages(), c.affordable ? 0 : 1);
    EXPECT_EQ(FreeOffered(*timeButton), c.affordable);
    EXPECT_EQ(Clickable(*timeButton), !c.affordable) << "an unaffordable button still answers taps";
}

// A price of 100.5 is refused with 100 coins, though cutting it to 100 before the comparison would
// let it through. A price of 99.5 is paid as 99 and leaves 1 coin.
INSTANTIATE_TEST_SUITE_P(Prices, UpgradePriceTest,
                         ::testing::Values(PriceCase{"HalfACoinShort", 100.5f, false, 100},
                                           PriceCase{"Exact", 100.0f, true, 0},
                                           PriceCase{"HalfACoinToSpare", 99.5f, true, 1}),
                         engine::testing::kCaseName);

TEST_F(UpgradeTest, ShowsLevelAndPriceOfTheNextLevel) {
    Build(50);
    EXPECT_EQ(timeButton->textLevel->text(), "Lv 1");
    EXPECT_EQ(timeButton->textCost->text(), "100");
    EXPECT_TRUE(CoinMarkShown(*timeButton));
    EXPECT_FALSE(timeButton->bgCanUpgrade->activeSelf());
    EXPECT_FALSE(FreeOffered(*timeButton)) << "the free level is offered only after a purchase";

    // The saved level is changed behind the button's back, so its labels are refreshed by hand.
    // Level 1 reads "Lv 2" and shows row 2's 1234 as "1.2K".
    database->database.currentUpgradeIncome = 1;
    incomeButton->SetUpgradeInfo();
    EXPECT_EQ(incomeButton->textLevel->text(), "Lv 2");
    EXPECT_EQ(incomeButton->textCost->text(), "1.2K");
}

TEST_F(UpgradeTest, APurchaseUpdatesBalanceCounterHeroAndTheOtherButton) {
    // Both buttons cost 100, so 150 coins pay for either one but not for both.
    Build(150);
    // This 150 is row 0's starting score and only happens to equal the balance; after the purchase
    // the two part, to 200 and 50.
    ASSERT_EQ(Hero().currentScore, 150);
    ASSERT_TRUE(incomeButton->bgCanUpgrade->activeSelf());

    Buy(*timeButton);
    EXPECT_EQ(saved().currentUpgradeTime, 1);
    EXPECT_EQ(saved().currentCoin, 50);
    EXPECT_EQ(Hero().currentScore, 200)
        << "the hero on the start screen shows the new starting years at once";
    EXPECT_EQ(timeButton->textLevel->text(), "Lv 2");
    EXPECT_EQ(timeButton->textCost->text(), "1.2K");
    EXPECT_FALSE(Clickable(*timeButton));
    EXPECT_TRUE(FreeOffered(*timeButton));
    EXPECT_FALSE(incomeButton->bgCanUpgrade->activeSelf()) << "50 coins no longer pay the other upgrade";
    EXPECT_TRUE(Clickable(*incomeButton));
    Step(10);
    EXPECT_EQ(coinCounter->text(), "50");

    // The waiting button ignores taps, even a click that bypasses the pointer.
    database->database.currentCoin = 10000;
    // With 10000 coins in hand, a refusal can't come from the price.
    Buy(*timeButton);
    timeButton->GetComponent<engine::Button>()->Click();
    EXPECT_EQ(saved().currentUpgradeTime, 1);
    EXPECT_EQ(saved().currentCoin, 10000);

    // The other one still buys.
    incomeButton->SetUpgradeInfo();
    Buy(*incomeButton);
    EXPECT_EQ(saved().currentUpgradeIncome, 1);
    // The income button is still at level 0 and pays row 1's 100, not the 1234 now shown on the
    // other button.
    EXPECT_EQ(saved().currentCoin, 9900);
}

TEST_F(UpgradeTest, AFreeLevelThroughAWatchedAdRaisesTheLevelAndFreesTheButton) {
    Build(100);
    // The free button appears after a purchase, so one has to come first; it also uses up all 100
    // coins.
    Buy(*timeButton);
    WatchFreeLevel(*timeButton);
    EXPECT_EQ(saved().currentUpgradeTime, 2);
    EXPECT_EQ(saved().currentCoin, 0) << "the free level costs nothing";
    // The free level moves from row 1 to row 2, whose starting score is 250.
    EXPECT_EQ(Hero().currentScore, 250);
    EXPECT_EQ(timeButton->textLevel->text(), "Lv 3");
    EXPECT_FALSE(FreeOffered(*timeButton));
    EXPECT_TRUE(Clickable(*timeButton));
}

TEST_F(UpgradeTest, TheLastRowShowsMaxForGood) {
    // Index 3 is the last of the four rows, and a million coins covers every price, so MAX must
    // come from the level alone.
    database->database.currentUpgradeIncome = 3;
    Build(1'000'000);
    EXPECT_EQ(incomeButton->textLevel->text(), "MAX");
    EXPECT_EQ(incomeButton->textCost->text(), "MAX");
    EXPECT_FALSE(CoinMarkShown(*incomeButton));
    EXPECT_FALSE(incomeButton->bgCanUpgrade->activeSelf()) << "nothing left to buy, however rich";
    EXPECT_FALSE(incomeButton->anim->enabled());
    EXPECT_FALSE(Clickable(*incomeButton));

    // A click that reaches the handler anyway buys no row past the table.
    incomeButton->GetComponent<engine::Button>()->Click();
    // Calls the purchase handler and the free grant directly, past the disabled button; both have
    // to stop at the last row themselves.
    incomeButton->OnClickUpgrade();
    incomeButton->UpgradeFree();
    EXPECT_EQ(saved().currentUpgradeIncome, 3);
    EXPECT_EQ(saved().currentCoin, 1'000'000);
    EXPECT_FALSE(Clickable(*incomeButton));
}

TEST_F(UpgradeTest, APurchaseThatReachesTheLastRowOffersNoFreeLevel) {
    // One level below the top, with exactly the 5000 coins that row 3 costs.
    database->database.currentUpgradeTime = 2;
    Build(5000);
    EXPECT_EQ(timeButton->textLevel->text(), "Lv 3");
    Buy(*timeButton);
    ASSERT_EQ(saved().currentUpgradeTime, 3);
    EXPECT_EQ(timeButton->textLevel->text(), "MAX");
    EXPECT_EQ(timeButton->textCost->text(), "MAX");
    EXPECT_FALSE(FreeOffered(*timeButton)) << "an ad past the top row would pay nothing";
    EXPECT_FALSE(Clickable(*timeButton)) << "MAX stays unclickable";
    EXPECT_EQ(Hero().currentScore, 300);
}

TEST_F(UpgradeTest, AnAdThatBringsNoRewardLeavesTheFreeLevelOnOffer) {
    Build(100);
    Buy(*timeButton);

    // None loaded: the player is told, and the free button answers again at once.
    TapFree(*timeButton);
    // Compares the whole list, so a second toast would fail as well.
    EXPECT_EQ(services.device.toasts, std::vector<std::string>{"No internet connection!"});
    EXPECT_TRUE(FreeOffered(*timeButton));
    EXPECT_TRUE(timeButton->buttonUpgradeFree->interactable());

    // One loaded: while it shows, the free button takes no second request.
    services.ads.readyRewarded = kRewardedUnit;
    TapFree(*timeButton);
    EXPECT_FALSE(timeButton->buttonUpgradeFree->interactable());
    // An ad is made ready again so that the count of one show proves the button ignored the tap,
    // rather than that no ad was there.
    services.ads.readyRewarded = kRewardedUnit;
    TapFree(*timeButton);
    EXPECT_EQ(services.ads.Count("ShowRewardedAd"), 1);

    // Closed before the reward: usable again, nothing granted.
    services.ads.rewarded.onAdHidden(kRewardedUnit, {});
    // Waits as long as WatchFreeLevel does, so a reward handed over late by mistake would show up
    // here.
    Step(30);
    EXPECT_EQ(saved().currentUpgradeTime, 1);
    EXPECT_TRUE(FreeOffered(*timeButton));
    EXPECT_TRUE(timeButton->buttonUpgradeFree->interactable());
    EXPECT_FALSE(Clickable(*timeButton)) << "still waiting for the free level";

    // A failed show says the same.
    TapFree(*timeButton);
    services.ads.rewarded.onAdDisplayFailed(kRewardedUnit, {-1, "failed"}, {});
    EXPECT_TRUE(timeButton->buttonUpgradeFree->interactable());

    // After a missing ad, an early close and a failed show, the same offer still pays out, once.
    WatchFreeLevel(*timeButton);
    EXPECT_EQ(saved().currentUpgradeTime, 2);
}

TEST_F(UpgradeTest, ARewardThatArrivesAfterTheRunStartedKeepsTheHerosYears) {
    Build(100);
    Buy(*timeButton);
    ASSERT_EQ(Hero().currentScore, 200);
    services.ads.readyRewarded = kRewardedUnit;
    TapFree(*timeButton);
    // No frame runs between these callbacks and the start of the run, so the reward is still
    // pending when isStart is set.
    services.ads.rewarded.onAdReceivedReward(kRewardedUnit, {});
    services.ads.rewarded.onAdHidden(kRewardedUnit, {});
    // The player starts the run before the reward is handed over, and a gate changes the years.
    Hero().isStart = true;
    // 345 matches no table row, so a score reset to any level's starting value would be noticed.
    Hero().currentScore = 345;
    Step(30);
    EXPECT_EQ(saved().currentUpgradeTime, 2) << "the watched ad still pays, for the next run";
    EXPECT_EQ(Hero().currentScore, 345);
}

TEST_F(UpgradeTest, APurchaseFliesThePictureOffAndPlaysTheBurst) {
    Build(100);
    engine::Transform& button = timeButton->transform();
    // Counted before the purchase, because the flying copy is added as the last child and is then
    // found at this index.
    const size_t children = button.childCount();
    Buy(*timeButton);
    ASSERT_EQ(button.childCount(), children + 1);
    engine::Transform& copy = *button.GetChild(children);
    // Taken from the original picture, since the copy may already have moved during the tap's last
    // frame.
    const float startY = timeButton->bgCanUpgrade->transform().GetChild(0)->localPosition().y;
    EXPECT_TRUE(timeButton->fx_upgrade->isPlaying());
    Step(30);
    // The copy ends 200 units above its start and fully transparent.
    EXPECT_NEAR(copy.localPosition().y, startY + 200.0f, 0.01f);
    EXPECT_NEAR(copy.gameObject().GetComponent<engine::Image>()->color().a, 0.0f, 0.01f);
    Step(70);
    EXPECT_EQ(button.childCount(), children) << "gone a second after the move";
}

}  // namespace
}  // namespace game::testing
