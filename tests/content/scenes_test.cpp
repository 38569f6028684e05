#include "content/scenes.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <glm/geometric.hpp>
#include <memory>
#include <random>
#include <string>

#include "common/engine_fixture.h"
#include "common/param_names.h"
#include "common/service_twins.h"
#include "content/asset_paths.h"
#include "content/autoplay_bot.h"
#include "content/level_loader.h"
#include "content/play_report.h"
#include "content/ui_dump.h"
#include "content_fixture.h"
#include "engine/anim/animator_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/game_object.h"
#include "engine/core/scene.h"
#include "engine/fx/particle_systems.h"
#include "engine/input/input.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/storage/prefs.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_system.h"
#include "game/combat/fighter_controller.h"
#include "game/core/event_dispatcher.h"
#include "game/progress/data_manager.h"
#include "game/progress/database.h"
#include "game/progress/date_time_text.h"
#include "game/run/map_manager.h"
#include "game/run/player_controller.h"
#include "game/services/player_prefs.h"
#include "game/services/remote_config_control.h"
#include "game/ui/game_ui_manager.h"

namespace content {
namespace {

using content::testing::ReadFile;

// The whole game headless: every service the scenes use, a preference store of the test's own.
class GameSceneTest : public engine::testing::EngineTest {
protected:
    GameSceneTest() {
        game::EventDispatcher::ResetForNewRun();
        folder_ = std::filesystem::temp_directory_path() /
                  ("epoch-scenes-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(folder_);
        prefs_ = engine::Prefs::Open(folder_ / "prefs.sqlite");
        game::PlayerPrefs::SetStore(prefs_.get());
        RegisterScenes(engine);
    }
    ~GameSceneTest() override {
        engine.Shutdown();
        game::PlayerPrefs::SetStore(nullptr);
        game::EventDispatcher::ResetForNewRun();
        prefs_.reset();
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    // Start-up, then the game scene at `currentLevel`.
    void PlayLevel(int currentLevel) {
        engine.LoadScene(kStartupSceneIndex);
        Step(3);
        ASSERT_TRUE(game::Database::instance);
        game::Database::instance->database.currentLevel = currentLevel;
        engine.LoadScene(kGameSceneIndex);
        Step(3);
    }

    game::testing::ServiceTwins services{engine};
    engine::PhysicsWorld physics{engine};
    engine::RenderSystem renderer{engine};
    engine::TweenSystem tweens{engine};
    engine::UiSystem ui{engine};
    engine::ParticleSystems particles{engine};
    engine::AnimatorSystem animators{engine};
    engine::AudioSystem audio{engine, engine::AudioOutput::kSilent};

private:
    std::filesystem::path folder_;
    std::unique_ptr<engine::Prefs> prefs_;
};

TEST_F(GameSceneTest, StartupKeepsTheServicesAndOpensTheGame) {
    engine.LoadScene(kStartupSceneIndex);
    Step(3);
    EXPECT_EQ(engine.activeScene().buildIndex(), kStartupSceneIndex) << "the loading screen shows first";
    // The bar fills in about four seconds before the game scene switches in.
    Step(60 * 4 + 10);
    EXPECT_EQ(engine.activeScene().buildIndex(), kGameSceneIndex);
    ASSERT_TRUE(game::DataManager::Instance);
    EXPECT_EQ(game::DataManager::Instance->dataMultiplier.size(), 10u);
    EXPECT_FALSE(game::DataManager::Instance->dataCharacters.empty());
    EXPECT_FALSE(game::DataManager::Instance->dataUpgrades.empty());
    EXPECT_TRUE(game::Database::instance);
    for (const char* name : {"Database", "DataManager", "EventDispatcher", "TrackerController",
                             "RemoteConfigControl", "AdsManager"}) {
        engine::GameObject* object = engine::GameObject::Find(name);
        ASSERT_NE(object, nullptr) << name;
        EXPECT_EQ(object->scene(), &engine.persistentScene()) << name;
    }

    ASSERT_TRUE(game::PlayerController::Instance);
    const auto& hero = *game::PlayerController::Instance;
    EXPECT_EQ(hero.currentScore, game::DataManager::Instance->dataUpgrades.front().year);
    EXPECT_TRUE(hero.mainCamera);
    EXPECT_NE(engine::GameObject::Find("Ground"), nullptr);

    // The services came up on the first frames after start-up: analytics ready, the level start recorded.
    EXPECT_TRUE(game::RemoteConfigControl::instance->isOrvaneInitialized);
    EXPECT_TRUE(game::TrackerController::Instance()->orvaneIsReady);
    EXPECT_EQ(services.analytics.Names(), (std::vector<std::string>{"level_status", "level_start"}));
    services.ads.Start();
    Step(60 * 3);
    EXPECT_EQ(services.ads.Count("ShowBanner"), 2) << "at the game scene's start and when the banner is made";
}

TEST_F(GameSceneTest, MapFindsTheEndOfLevelsOneTenAndTwenty) {
    struct Case {
        int currentLevel;
        int map;
    };
    for (const Case c : {Case{0, 1}, Case{9, 10}, Case{19, 20}}) {
        SCOPED_TRACE(c.map);
        PlayLevel(c.currentLevel);
        const auto parsed =
            ParseLevel(ReadFile(AssetPaths::BuiltIn() / LevelFileName(c.map)), c.map, "built-in");
        ASSERT_TRUE(parsed.level) << parsed.error;
        ASSERT_TRUE(game::MapManager::Instance);
        const game::MapManager& map = *game::MapManager::Instance;
        ASSERT_TRUE(map.pointEnd);
        EXPECT_FLOAT_EQ(map.pointEnd->position().z, parsed.level->endZ);
        EXPECT_EQ(map.isMapBoss, IsBossLevel(c.map));
        if (map.isMapBoss) {
            ASSERT_TRUE(map.boss);
            EXPECT_EQ(map.boss->fighterID, *parsed.level->bossFighterID);
            EXPECT_TRUE(map.listMultis.empty());
        } else {
            EXPECT_EQ(map.listMultis.size(), 10u);
        }
    }
}

TEST_F(GameSceneTest, TheHeroRunsToTheEndOfLevelOne) {
    PlayLevel(0);
    ASSERT_TRUE(game::PlayerController::Instance && game::MapManager::Instance);
    auto& hero = *game::PlayerController::Instance;
    hero.isStart = true;
    // About 58 units at 6 a second, with margin.
    Step(60 * 12);
    EXPECT_TRUE(hero.isEnding);
    EXPECT_GE(hero.currentScore, 100);
    EXPECT_GE(hero.transform().position().z, game::MapManager::Instance->pointEnd->position().z - 0.2f);
}

}  // namespace
}  // namespace content

namespace content {
namespace {

// The bot plays level 1 through the interface: the loading screen, a tap on the start screen, the drags
// of the run, Next Level on the victory popup and the reload; a well-steered run leaves the first eras
// well behind, and the payout is in the saved balance by the time the level is reported. The play report
// the browser page reads follows the same run.
TEST_F(GameSceneTest, AutoplayBotPlaysLevelOneThroughTheInterfaceAndReportsIt) {
    engine::GameObject& holder = engine::GameObject::Create("Autoplay");
    auto& bot = holder.AddComponent<AutoplayBot>();
    std::vector<std::string> said;
    holder.AddComponent<PlayReport>().say = [&](const std::string& line) { said.push_back(line); };
    std::vector<std::string> lines;
    bot.levelsToPlay = 1;
    bot.seed = 5;
    bot.onLevelReport = [&](const std::string& line) { lines.push_back(line); };
    engine::DontDestroyOnLoad(holder);
    engine.LoadScene(kStartupSceneIndex);
    for (int frame = 0; frame < 60 * 60 && !engine.quitRequested(); ++frame) Step();

    ASSERT_EQ(lines.size(), 1u) << DumpInterface(engine);
    EXPECT_NE(lines[0].find(R"("level":1,"map":1,"boss":false,)"), std::string::npos) << lines[0];
    const size_t years = lines[0].find(R"("years":)");
    ASSERT_NE(years, std::string::npos);
    EXPECT_GE(std::stoi(lines[0].substr(years + 8)), 1500) << lines[0];
    EXPECT_NE(lines[0].find(R"("seed":5})"), std::string::npos) << lines[0];
    const int balance = game::Database::instance->database.currentCoin;
    EXPECT_GT(balance, 0);
    EXPECT_NE(lines[0].find(
                  fmt::format(R"("reward":{},"balance":{},"ad":"none","upgrades":[0,0])", balance, balance)),
              std::string::npos)
        << lines[0];
    EXPECT_TRUE(engine.quitRequested());
    EXPECT_EQ(game::Database::instance->database.currentLevel, 1);
    EXPECT_EQ(game::PlayerController::Instance->transform().position().z, 0.0f) << "the next level is loaded";
    EXPECT_EQ(said, (std::vector<std::string>{"level counter 0", "start screen", "level 1 ended: win",
                                              "level counter 1", "start screen"}));
}

}  // namespace
}  // namespace content

namespace content {
namespace {

// Quitting stores the record once: a second save as the scene is torn down would stamp it with the quit
// time instead of the time of the save before.
TEST_F(GameSceneTest, QuittingStoresTheRecordOnce) {
    PlayLevel(0);
    using Clock = std::chrono::system_clock;
    game::DateTimeText::SetClock([] { return Clock::from_time_t(1709634030); });
    game::Database::instance->SaveData();
    const std::string savedAt = game::Database::instance->database.lastActiveTime;
    game::DateTimeText::SetClock([] { return Clock::from_time_t(1709634030 + 3600); });
    engine.Shutdown();
    game::DateTimeText::SetClock({});
    game::GameData stored;
    ASSERT_TRUE(engine::FromJson(game::PlayerPrefs::GetString("DATABASE"), stored, "DATABASE"));
    EXPECT_EQ(stored.lastActiveTime, savedAt);
}

// A tap anywhere on the start screen but its buttons starts the run; taps during the run change nothing.
TEST_F(GameSceneTest, ATapOnTheStartScreenStartsTheRun) {
    PlayLevel(0);
    engine::Ref<game::PlayerController> hero = game::PlayerController::Instance;
    ASSERT_TRUE(hero);
    EXPECT_FALSE(hero->isStart);
    const auto tap = [&](glm::vec2 point) {
        engine::Input::Feed().PointerDown(point);
        Step();
        engine::Input::Feed().PointerUp(point);
        Step();
    };
    tap({270.0f, 480.0f});
    EXPECT_TRUE(hero->isStart);
    ASSERT_TRUE(game::GameUIManager::Instance);
    EXPECT_FALSE(game::GameUIManager::Instance->panelStart->activeSelf());
    EXPECT_TRUE(game::GameUIManager::Instance->goLevelProgress->activeSelf());
    tap({270.0f, 480.0f});
    EXPECT_TRUE(hero) << "a tap during the run loads nothing";
}

TEST_F(GameSceneTest, TheLoadingScreenCoversTheGameScenesFirstFrameAndTakesNoTap) {
    engine.LoadScene(kStartupSceneIndex);
    for (int frame = 0; frame < 60 * 6 && engine.activeScene().buildIndex() != kGameSceneIndex; ++frame)
        Step();
    ASSERT_EQ(engine.activeScene().buildIndex(), kGameSceneIndex);
    engine::GameObject* cover = engine::GameObject::Find("Canvas Loading");
    ASSERT_NE(cover, nullptr) << "the switch leaves the loading screen up";
    engine::GameObject* interface = engine::GameObject::Find("Canvas");
    ASSERT_NE(interface, nullptr);
    EXPECT_GT(cover->GetComponent<engine::Canvas>()->sortingOrder(),
              interface->GetComponent<engine::Canvas>()->sortingOrder());

    // A finger already down as the game scene's first frame runs under the cover still starts the run.
    const glm::vec2 point{270.0f, 480.0f};
    engine::Input::Feed().PointerDown(point);
    Step();
    EXPECT_EQ(engine::GameObject::Find("Canvas Loading"), nullptr) << "gone after that one frame";
    engine::Input::Feed().PointerUp(point);
    Step();
    ASSERT_TRUE(game::PlayerController::Instance);
    EXPECT_TRUE(game::PlayerController::Instance->isStart);
}

struct BossCase {
    const char* name;
    int years;
    bool wins;
};
using engine::testing::PrintTo;

class BossLevelTest : public GameSceneTest, public ::testing::WithParamInterface<BossCase> {};

// Level 10 from the end point on: the walk to the boss, the set-up from the character table, the camera
// handed to the fight, and the level counted only when the boss falls.
TEST_P(BossLevelTest, TheHeroWalksUpToTheBossAndTheTableDecidesTheFight) {
    PlayLevel(9);
    ASSERT_TRUE(game::PlayerController::Instance && game::MapManager::Instance &&
                game::MapManager::Instance->boss);
    auto& hero = *game::PlayerController::Instance;
    game::FighterController& bossSide = *game::MapManager::Instance->boss;
    auto& heroSide = *hero.GetComponent<game::FighterController>();
    hero.currentScore = GetParam().years;
    hero.LoadSkinByScore();
    hero.transform().SetPosition({0.0f, 0.0f, game::MapManager::Instance->pointEnd->position().z - 0.5f});
    hero.isStart = true;
    for (int frame = 0; frame < 60 * 4 && heroSide.totalHP <= 0.0f; ++frame) Step();
    ASSERT_GT(heroSide.totalHP, 0.0f) << "the fight was set up";

    const auto& rows = game::DataManager::Instance->dataCharacters;
    EXPECT_FLOAT_EQ(bossSide.totalHP, static_cast<float>(rows[static_cast<size_t>(bossSide.fighterID)].hp));
    EXPECT_FLOAT_EQ(heroSide.totalHP, static_cast<float>(rows[static_cast<size_t>(hero.currentCharID)].hp));
    EXPECT_FLOAT_EQ(heroSide.dps, static_cast<float>(rows[static_cast<size_t>(hero.currentCharID)].dps));
    EXPECT_TRUE(bossSide.isBoss);
    // 1.7 in front of where the boss stood; the boss leapt 1.4 back as the walk began.
    EXPECT_NEAR(hero.transform().position().z, bossSide.transform().GetChild(1)->position().z - 3.1f, 1e-3f);
    EXPECT_EQ(hero.textScore->transform().parent()->localScale(), glm::vec3(0.0f))
        << "the years label is gone";
    Step(62);
    const glm::vec3 anchor = bossSide.transform().GetChild(0)->position();
    const glm::vec3 camera = hero.mainCamera->transform().position();
    EXPECT_NEAR(glm::distance(camera, anchor), 0.0f, 1e-3f) << "the camera flew to the fight camera's pose";

    for (int frame = 0; frame < 60 * 30 && heroSide.currentHP > 0.0f && bossSide.currentHP > 0.0f; ++frame)
        Step();
    EXPECT_EQ(bossSide.currentHP <= 0.0f, GetParam().wins);
    EXPECT_EQ(heroSide.currentHP > 0.0f, GetParam().wins);
    Step(60 * 4);
    EXPECT_EQ(game::Database::instance->database.currentLevel, GetParam().wins ? 10 : 9);
}

// The level-10 boss (a middle era) falls to the top era and beats the first.
INSTANTIATE_TEST_SUITE_P(Level10, BossLevelTest,
                         ::testing::Values(BossCase{"TopEraWins", 2100, true},
                                           BossCase{"FirstEraLoses", 0, false}),
                         engine::testing::kCaseName);

}  // namespace
}  // namespace content
