/*
 * Runs the main interface on a hero and a saved record, and checks what it shows, hides, stores
 * and reports as a level is shown, started, won or lost. Interface() builds a canvas with the
 * manager and two plain popup objects; tests that depend on the level write it to the record
 * before the first Step. The stored currentLevel counts from zero, while the screen shows one
 * more. Ending a level acts in two stages: the run stops and a win is stored at once, and the
 * popup opens after the given delay.
 */
#include "game/ui/game_ui_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/start_screen.h"
#include "content/upgrade_buttons.h"
#include "engine/anim/animator_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/run/map_manager.h"
#include "game/run/run_fixture.h"
#include "game/ui/icon_level_controller.h"

namespace game::testing {
namespace {

// The main interface as the game scene builds it, on the run fixture's hero and saved record.
class GameUiTest : public RunTest {
protected:
    GameUiTest() { content::RegisterInterfaceTemplates(engine.resources()); }

    // Each call builds a further canvas and points popupEnding and popupDefeat at its popups, so a
    // test that calls it again must destroy the earlier canvas first. The scene owns the objects;
    // the returned reference is valid only while the canvas lives.
    GameUIManager& Interface() {
        engine::GameObject& canvas = engine::GameObject::Create("Canvas");
        canvas.AddComponent<engine::RectTransform>();
        canvas.AddComponent<engine::Canvas>();
        canvas.AddComponent<engine::CanvasScaler>().SetReferenceResolution({1080.0f, 1920.0f});
        auto& manager = canvas.AddComponent<GameUIManager>();
        content::BuildMainInterface(canvas.transform(), manager, false);
        manager.goUpgrade = &content::BuildUpgradeButtons(canvas.transform());
        // Bare inactive objects are enough, as the tests only look at whether the manager
        // activates them.
        popupEnding = &engine::GameObject::Create("PopupEnding", &canvas.transform());
        popupEnding->SetActive(false);
        popupDefeat = &engine::GameObject::Create("PopupDefeat", &canvas.transform());
        popupDefeat->SetActive(false);
        manager.popupEnding = popupEnding;
        manager.popupDefeat = popupDefeat;
        return manager;
    }

    // The strip's icons in order: their number, and which markers show.
    struct Icon {
        std::string text;
        bool current;
        bool boss;
        bool passed;
        bool empty;
        // Lets whole strips be compared with one EXPECT_EQ.
        bool operator==(const Icon&) const = default;
    };
    // Reads the icons in child order, which is the order of the levels. Every child must carry an
    // IconLevelController and an Image; a slot counts as empty when its own Image is disabled.
    std::vector<Icon> Strip(const GameUIManager& manager) const {
        std::vector<Icon> icons;
        for (size_t i = 0; i < manager.tfIconLevel->childCount(); ++i) {
            engine::GameObject& object = manager.tfIconLevel->GetChild(i)->gameObject();
            const auto& icon = *object.GetComponent<IconLevelController>();
            icons.push_back({icon.textLevel->text(), icon.goCurrentLevel->activeSelf(),
                             icon.goBossLevel->activeSelf(), icon.goPassed->activeSelf(),
                             !object.GetComponent<engine::Image>()->enabled()});
        }
        return icons;
    }

    // Members of the fixture are destroyed before the base class, so both systems are gone before
    // the engine they refer to.
    engine::UiSystem ui{engine};
    engine::AnimatorSystem animators{engine};
    engine::GameObject* popupEnding = nullptr;
    engine::GameObject* popupDefeat = nullptr;
};

TEST_F(GameUiTest, TheLevelStripShowsTwoLevelsEitherSideWithTheirMarkers) {
    struct Case {
        int displayed;
        std::vector<Icon> strip;
        bool currentBoss;
        bool nextBoss;
        bool upgrades;
    };
    // The strip runs from two levels below the displayed one to two above. At level 1 that is -1
    // to 3, and the slots for -1 and 0 are empty. At 9, levels 7 and 8 are marked as passed and
    // level 10 carries the boss mark, so the next-level icon shows it too; at 10 the mark moves to
    // the current icon.
    const std::vector<Case> cases = {
        {1,
         {{"-1", false, false, false, true},
          {"0", false, false, false, true},
          {"1", true, false, false, false},
          {"2", false, false, false, false},
          {"3", false, false, false, false}},
         false,
         false,
         false},
        {9,
         {{"7", false, false, true, false},
          {"8", false, false, true, false},
          {"9", true, false, false, false},
          {"10", false, true, false, false},
          {"11", false, false, false, false}},
         false,
         true,
         true},
        {10,
         {{"8", false, false, true, false},
          {"9", false, false, true, false},
          {"10", true, true, false, false},
          {"11", false, false, false, false},
          {"12", false, false, false, false}},
         true,
         false,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.displayed));
        // Displayed level 10 is stored as 9.
        database->database.currentLevel = c.displayed - 1;
        database->database.currentCoin = 321;
        GameUIManager& manager = Interface();
        Step();
        std::vector<Icon> strip = Strip(manager);
        // An empty slot hides its children: its markers read as off whatever they were set to.
        for (Icon& icon : strip) {
            if (icon.empty) icon.current = icon.boss = icon.passed = false;
        }
        EXPECT_EQ(strip, c.strip);
        EXPECT_EQ(manager.textLevel->text(), "Level " + std::to_string(c.displayed));
        EXPECT_EQ(manager.textCoin->text(), "321");
        EXPECT_EQ(manager.levelCurrent->textLevel->text(), std::to_string(c.displayed));
        EXPECT_EQ(manager.levelCurrent->goBossLevel->activeSelf(), c.currentBoss);
        EXPECT_EQ(manager.levelNext->goBossLevel->activeSelf(), c.nextBoss);
        EXPECT_EQ(manager.goUpgrade->activeSelf(), c.upgrades);
        // Removed at once, not at the end of a frame, so the next case starts without this
        // interface.
        engine::DestroyImmediate(manager.gameObject());
    }
}

TEST_F(GameUiTest, FloatingTextsCloserThanHalfASecondAreDropped) {
    GameUIManager& manager = Interface();
    Step();
    const auto count = [&] { return manager.tfText->childCount(); };
    manager.ShowText("Not Enough Coin", {0, 0, 0});
    StepSeconds(0.3f);
    manager.ShowText("Not Enough Coin", {0, 0, 0});
    EXPECT_EQ(count(), 1u);
    StepSeconds(0.3f);
    // Only 0.3 s after the dropped text but 0.6 s after the shown one: a dropped text must not
    // restart the wait.
    manager.ShowText("Not Enough Coin", {0, 0, 0});
    EXPECT_EQ(count(), 2u) << "0.6 s after the first";
    // Each is destroyed a second after its own one-second rise.
    StepSeconds(1.45f);
    // The first text appeared at 0 s and the second at 0.6 s, each living 2 s. At about 2.05 s
    // only the first is gone; at about 2.65 s both are.
    EXPECT_EQ(count(), 1u);
    StepSeconds(0.6f);
    EXPECT_EQ(count(), 0u);
}

TEST_F(GameUiTest, StartingHidesTheStartScreenAndOnlyOnce) {
    GameUIManager& manager = Interface();
    database->database.currentLevel = 3;
    Hero();
    Step();
    manager.OnCickStartGame();
    EXPECT_TRUE(Hero().isStart);
    EXPECT_FALSE(manager.panelStart->activeSelf());
    EXPECT_FALSE(manager.goLevelMap->activeSelf());
    EXPECT_FALSE(manager.goUpgrade->activeSelf());
    EXPECT_FALSE(manager.buttonSetting->gameObject().activeSelf());
    EXPECT_TRUE(manager.goLevelProgress->activeSelf());

    manager.ShowPopupEnding(3.0f);
    // Checked without a Step: the run ends with the call itself, not when the popup opens three
    // seconds later.
    EXPECT_FALSE(Hero().isStart);
    manager.OnCickStartGame();
    EXPECT_FALSE(Hero().isStart) << "a finished level does not start again";
}

TEST_F(GameUiTest, AWonLevelIsCountedAndStoredBeforeThePopupOpensWithItsReports) {
    services.ReadyTracker();
    GameUIManager& manager = Interface();
    database->database.currentLevel = 4;
    Hero().isStart = true;
    Step();
    // Set after the frame, because a frame of a started run adds to the duration and would spoil
    // the exact half that the rounding check needs.
    manager.durationLevel = 41.5f;
    manager.ShowPopupEnding(3.0f);
    // No frame has run since the call, so the level must already be counted.
    EXPECT_EQ(database->database.currentLevel, 5);
    EXPECT_NE(prefs->GetString("DATABASE").find("\"currentLevel\":5"), std::string::npos)
        << "stored at once, so a crash on the popup keeps the win";
    // 2.9 s and then 3.1 s bracket the three-second delay.
    StepSeconds(2.9f);
    EXPECT_FALSE(popupEnding->activeSelf());
    StepSeconds(0.2f);
    EXPECT_TRUE(popupEnding->activeSelf());
    const auto status = services.analytics.Named("level_status");
    ASSERT_EQ(status.size(), 1u);
    using Parameter = platform::InMemoryAnalytics::Parameter;
    // After the win currentLevel is 5; level_status carries 6 and level_win carries 5.
    EXPECT_EQ(status[0].parameters,
              (std::vector<Parameter>{
                  {"action_name", "_finish"}, {"result", "win"}, {"level", "6"}, {"duration", "42"}}))
        << "41.5 s rounds to the even neighbour";
    const auto win = services.analytics.Named("level_win");
    ASSERT_EQ(win.size(), 1u);
    EXPECT_EQ(win[0].parameters, (std::vector<Parameter>{{"level", "5"}, {"duration", "42"}}));
}

TEST_F(GameUiTest, ALostLevelOpensTheDefeatPopupWithoutCountingIt) {
    services.ReadyTracker();
    GameUIManager& manager = Interface();
    database->database.currentLevel = 2;
    Step();
    manager.ShowPopupDefeat(2.0f);
    StepSeconds(2.1f);
    EXPECT_TRUE(popupDefeat->activeSelf());
    EXPECT_EQ(database->database.currentLevel, 2);
    // The complete list in order: a loss sends these two events and nothing else.
    EXPECT_EQ(services.analytics.Names(), (std::vector<std::string>{"level_status", "level_lose"}));
}

TEST_F(GameUiTest, ProgressFollowsTheHeroAndAnEndAtTheStartCountsAsDone) {
    GameUIManager& manager = Interface();
    engine::GameObject& map = engine::GameObject::Create("Map");
    auto& mapManager = map.AddComponent<MapManager>();
    engine::GameObject& end = engine::GameObject::Create("End");
    end.transform().SetPosition({0.0f, 0.0f, 40.0f});
    Hero().transform().SetPosition({0.0f, 0.0f, 10.0f});
    Step();
    // The instance and its end point are in place before the run starts, as progress is measured
    // against that point.
    MapManager::Instance = &mapManager;
    mapManager.pointEnd = &end.transform();
    Hero().isStart = true;
    // Keeps the hero at z = 10, so with the end at z = 40 the bar reads 10 / 40 = 0.25.
    Hero().moveSpeed = 0.0f;
    Step();
    EXPECT_NEAR(manager.fillLevelProgress->fillAmount(), 0.25f, 0.01f);
    EXPECT_GT(manager.durationLevel, 0.0f);
    // An end at zero leaves no distance to divide by; the bar must show full instead of an
    // infinite or undefined fraction.
    end.transform().SetPosition({0.0f, 0.0f, 0.0f});
    Step();
    EXPECT_FLOAT_EQ(manager.fillLevelProgress->fillAmount(), 1.0f);
}

}  // namespace
}  // namespace game::testing
