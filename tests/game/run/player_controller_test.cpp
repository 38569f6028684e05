/*
 * Steps a real hero through scripted pointer frames and gate, item and end-of-track situations,
 * then checks its years, skin, yaw, lane position and the events it posts. The fixture builds the
 * scene, and a listener object turns posted skin events into a list of names whose order can be
 * compared. A test sets up tables, map and hero fields before its first Step, because that step
 * runs Start and reads them. Later steps play the pointer script and advance the tweens, so the
 * waits are chosen to land inside or after a given animation.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <glm/trigonometric.hpp>
#include <string>
#include <vector>

#include "common/log_capture.h"
#include "engine/core/screen.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/box_collider.h"
#include "engine/ui/text.h"
#include "game/core/event_dispatcher.h"
#include "game/run/item_controller.h"
#include "game/run/map_manager.h"
#include "game/run/run_fixture.h"

namespace game::testing {
namespace {

using Log = std::vector<std::string>;

// Writes the name of each skin event it hears.
struct SkinEvents {
    Log* log;
    void FxUp(const EventParam&) { log->push_back("FxUp"); }
    void FxDown(const EventParam&) { log->push_back("FxDown"); }
    void CharRun(const EventParam&) { log->push_back("CharRun"); }
    void EnemyLoadSkin(const EventParam&) { log->push_back("EnemyLoadSkin"); }
    void LoadSkin(const EventParam&) { log->push_back("LoadSkin"); }

    void Listen() {
        EventDispatcher& bus = *EventDispatcher::Instance();
        bus.RegisterListener(OnShowFxUp, EventListener::Of<&SkinEvents::FxUp>(this), DispatcherType::Normal);
        bus.RegisterListener(OnShowFxDown, EventListener::Of<&SkinEvents::FxDown>(this),
                             DispatcherType::Normal);
        bus.RegisterListener(OnCharRun, EventListener::Of<&SkinEvents::CharRun>(this),
                             DispatcherType::Normal);
        bus.RegisterListener(OnEnemyLoadSkin, EventListener::Of<&SkinEvents::EnemyLoadSkin>(this),
                             DispatcherType::Normal);
        bus.RegisterListener(OnLoadSkin, EventListener::Of<&SkinEvents::LoadSkin>(this),
                             DispatcherType::Normal);
    }
};

class RunnerTest : public RunTest {
protected:
    // The base constructor has already reset the dispatcher by the time this body runs;
    // registering any earlier would lose the listeners.
    RunnerTest() { events.Listen(); }

    // A press, one move of `pixels` along x and a release, one frame each, from the next frame on. The
    // move is stepped before the hero has tilted, so it runs straight across the track.
    void Flick(float pixels) {
        // frame() is the last frame played, so the press goes one past it. With frame() at 1 the
        // press, move and release fall on 2, 3 and 4, and Step(3) plays exactly those.
        const uint64_t at = input.frame() + 1;
        const glm::vec2 from{400.0f, 800.0f};
        const glm::vec2 to = from + glm::vec2(pixels, 0.0f);
        input.script.Down(at, from).MoveTo(at + 1, to).Up(at + 2, to);
        Step(3);
    }

    // The map of a level ending at z = `endZ`, without building one.
    MapManager& Map(float endZ, bool boss = false) {
        engine::GameObject& object = engine::GameObject::Create("Map");
        engine::GameObject& end = engine::GameObject::Create("PointEnd");
        end.transform().SetPosition({0.0f, 0.0f, endZ});
        auto& map = object.AddComponent<MapManager>();
        // Switched off before the next step so that no level gets built; Instance is set by hand,
        // and the fixture clears it before the next test.
        map.SetEnabled(false);
        map.pointEnd = &end.transform();
        map.isMapBoss = boss;
        MapManager::Instance = &map;
        return map;
    }

    float HeroX() { return Hero().transform().position().x; }
    // The yaw in -180..180 (Transform reads it in 0..360).
    float HeroYaw() {
        const float yaw = Hero().transform().eulerAngles().y;
        return yaw > 180.0f ? yaw - 360.0f : yaw;
    }

    Log log;
    SkinEvents events{&log};
};

// The rows are rewritten before the first step because the tables are read there. Upgrade row 1
// gives 450 years, above skin 2's 400, which makes the kept skin 0 a real check.
TEST_F(RunnerTest, StartShowsTheStartingYearsButKeepsSkinZero) {
    upgradeRows[1].year = 450;  // enough for skin 2
    WriteTables();
    database->database.currentUpgradeTime = 1;
    PlayerController& hero = Hero();
    Step();
    EXPECT_EQ(PlayerController::Instance.Get(), &hero);
    EXPECT_EQ(hero.currentScore, 450);
    EXPECT_EQ(ScoreLabel().text(), "450");
    EXPECT_EQ(hero.currentCharID, 0);
    EXPECT_EQ(log, Log{"LoadSkin"});
    EXPECT_FLOAT_EQ(hero.borderX, 1.3f);
}

// Thresholds are 0, 200 and 400 years, so 450 gives skin 2, 399 gives 1, 200 gives 1 and 150 gives
// 0. The jump from 0 to 2 posts one set of events, not one per skin passed.
TEST_F(RunnerTest, SkinChangesPostTheirEventsInOrder) {
    PlayerController& hero = Hero();
    Step();
    struct Case {
        const char* name;
        bool running;
        int fromSkin;
        int years;
        int skin;
        Log posts;
    };
    const Case cases[] = {
        {"up two skins while running", true, 0, 450, 2, {"FxUp", "CharRun", "EnemyLoadSkin", "LoadSkin"}},
        {"down while running", true, 2, 150, 0, {"FxDown", "CharRun", "EnemyLoadSkin", "LoadSkin"}},
        {"before the run: no effect", false, 0, 450, 2, {"CharRun", "EnemyLoadSkin", "LoadSkin"}},
        {"same skin: nothing", true, 1, 399, 1, {}},
        {"exactly the threshold", true, 0, 200, 1, {"FxUp", "CharRun", "EnemyLoadSkin", "LoadSkin"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hero.isStart = c.running;
        hero.currentCharID = c.fromSkin;
        hero.currentScore = c.years;
        log.clear();
        hero.LoadSkinByScore();
        EXPECT_EQ(hero.currentCharID, c.skin);
        EXPECT_EQ(log, c.posts);
    }
}

// The years change inside GetItem: 150 + 300 = 450, later 450 / 3 = 150. The label follows over
// time, so for the good gate its colour and scale are sampled at 0.3 s, its text and white colour
// at 0.55 s and its resting scale at 0.65 s.
TEST_F(RunnerTest, GateAnimatesTheYearsLabel) {
    PlayerController& hero = Hero();
    engine::GameObject& holder = engine::GameObject::Create("Gates");
    holder.SetActive(false);  // so the gates never set themselves up; the test hands them over directly
    auto& good = holder.AddComponent<ItemController>();
    good.typeCalculate = TypeCalculate::Plus;
    good.totalTime = 300;
    auto& bad = holder.AddComponent<ItemController>();
    bad.typeCalculate = TypeCalculate::Divide;
    bad.totalTime = 3;
    Step();

    engine::Text& label = ScoreLabel();
    hero.GetItem(good);
    EXPECT_EQ(hero.currentScore, 450);
    StepSeconds(0.3f);
    EXPECT_EQ(label.color(), glm::vec4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_NEAR(label.transform().localScale().x, 1.4f, 1e-4f);
    StepSeconds(0.25f);
    EXPECT_EQ(label.text(), "450");
    EXPECT_EQ(label.color(), glm::vec4(1.0f));
    StepSeconds(0.1f);
    EXPECT_NEAR(label.transform().localScale().x, 1.0f, 1e-4f);

    hero.GetItem(bad);
    EXPECT_EQ(hero.currentScore, 150);
    StepSeconds(0.3f);
    EXPECT_EQ(label.color(), glm::vec4(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_NEAR(label.transform().localScale().x, 1.0f, 1e-4f) << "a bad gate does not pop";
    StepSeconds(0.3f);
    EXPECT_EQ(label.text(), "150");
}

// A third of 1080 px is 360 px, worth MaxDistance units: -180 px at 1.0 gives -0.5. At 2.0 a 360
// px drag asks for 2 units and stops at the lane border, 1.3.
TEST_F(RunnerTest, DragOverAThirdOfTheScreenMovesMaxDistanceWithinTheLane) {
    engine::Screen::SetSize(1080, 1920);
    PlayerController& hero = Hero();
    Step();
    struct Case {
        float maxDistance;
        float pixels;
        float x;
    };
    // The hero starts each drag from the middle; before the run starts steering already works.
    const Case cases[] = {
        {1.0f, 360.0f, 1.0f}, {1.0f, -180.0f, -0.5f}, {2.0f, 360.0f, 1.3f}, {2.0f, -360.0f, -1.3f}};
    for (const Case& c : cases) {
        SCOPED_TRACE("MaxDistance " + std::to_string(c.maxDistance) + ", " + std::to_string(c.pixels) +
                     " px");
        hero.MaxDistance = c.maxDistance;
        hero.InitCharacter();
        StepSeconds(0.3f);  // the last case's turn back to straight has ended
        hero.transform().SetPosition({0.0f, 0.0f, 0.0f});
        Flick(c.pixels);
        EXPECT_NEAR(HeroX(), c.x, 1e-4f);
        EXPECT_FALSE(hero.isPress);
    }
    EXPECT_FALSE(hero.isStart);
}

TEST_F(RunnerTest, DraggingTiltsTheHeroAndReleasingStraightensIt) {
    engine::Screen::SetSize(1080, 1920);
    PlayerController& hero = Hero();
    Step();
    const uint64_t at = input.frame() + 1;
    input.script.Down(at, {400.0f, 800.0f}).Drag(at + 1, at + 20, {400.0f, 800.0f}, {600.0f, 800.0f});
    Step(21);
    EXPECT_GT(HeroYaw(), 10.0f);
    EXPECT_LE(HeroYaw(), 15.0f + 1e-3f);
    // 200 px are 5/9 of a unit, taken in the hero's own axes: turned right, its x axis points a little
    // back along the track.
    EXPECT_LT(HeroX(), 5.0f / 9.0f);
    // The largest tilt, 15 degrees, gives the lower bound: 0.556 x 0.966 is about 0.537.
    EXPECT_GT(HeroX(), 5.0f / 9.0f * std::cos(glm::radians(15.0f)));
    EXPECT_LT(hero.transform().position().z, 0.0f);

    // Held still: every step starts a turn back to 0, each from where the hero is.
    StepSeconds(0.6f);
    EXPECT_TRUE(hero.isPress);
    // The tolerance is wider than the 0.001 used after the release, because a turn restarted on
    // each step closes in on 0 without finishing.
    EXPECT_NEAR(HeroYaw(), 0.0f, 0.1f);

    input.script.MoveTo(input.frame() + 1, {400.0f, 800.0f}).Up(input.frame() + 2, {400.0f, 800.0f});
    Step(2);
    EXPECT_LT(HeroYaw(), -1.0f) << "a step to the left tilts left";
    StepSeconds(0.3f);
    EXPECT_NEAR(HeroYaw(), 0.0f, 1e-3f) << "the release turn ends straight";
}

// The hero starts with its model as child 0; the item adds a copy and a burst for each side, which
// makes children 1 to 4. The boss starts with a camera and a body and gets two copies but no
// burst, which makes four children.
TEST_F(RunnerTest, CompanionItemAddsTwoHeroesAndNarrowsTheLane) {
    engine::Screen::SetSize(1080, 1920);
    Map(100.0f, true);
    engine::GameObject& boss = engine::GameObject::Create("Boss");
    boss.SetTag("Boss");
    engine::GameObject::Create("FightCamera", &boss.transform());
    engine::GameObject& body = engine::GameObject::Create("BossBody", &boss.transform());
    body.transform().SetLocalPosition({0.0f, 0.2f, 1.0f});
    body.transform().SetLocalScale(glm::vec3(2.0f));

    engine::GameObject& fx = Template("Appear");
    auto& burst = fx.AddComponent<engine::ParticleSystem>();
    // Kept from playing by itself, so that isPlaying() below shows the pickup started the copy.
    burst.settings.playOnAwake = false;
    burst.settings.loop = false;

    PlayerController& hero = Hero();
    hero.fx_appear_more_char = &burst;
    engine::GameObject& item = engine::GameObject::Create("ItemX3");
    item.SetTag("ItemX3");
    // The item stays where it is created, on top of the hero, so the first step already counts as
    // picking it up.
    item.AddComponent<engine::BoxCollider>(glm::vec3(1.0f)).SetIsTrigger(true);
    Step();

    ASSERT_EQ(hero.transform().childCount(), 5u);
    EXPECT_EQ(log, (Log{"LoadSkin", "CharRun"}));
    EXPECT_TRUE(hero.isGetItem);
    // The lane of 1.3 loses the 0.5 by which the side heroes stand out.
    EXPECT_FLOAT_EQ(hero.borderX, 0.8f);
    const engine::Transform& left = *hero.transform().GetChild(1);
    const engine::Transform& right = *hero.transform().GetChild(3);
    EXPECT_EQ(left.gameObject().name(), "Model");
    EXPECT_EQ(left.localPosition(), glm::vec3(-0.5f, 0.0f, 0.0f));
    EXPECT_EQ(right.localPosition(), glm::vec3(0.5f, 0.0f, 0.0f));
    EXPECT_EQ(hero.transform().GetChild(2)->localPosition(), glm::vec3(-0.5f, 0.1f, 0.0f));
    EXPECT_TRUE(
        hero.transform().GetChild(2)->gameObject().GetComponent<engine::ParticleSystem>()->isPlaying());
    ASSERT_EQ(boss.transform().childCount(), 4u);
    EXPECT_EQ(boss.transform().GetChild(2)->localPosition(), glm::vec3(-1.0f, 0.2f, 1.0f))
        << "the boss's copies stand apart by its size";
    EXPECT_EQ(boss.transform().GetChild(3)->localScale(), glm::vec3(2.0f));

    StepSeconds(0.35f);
    EXPECT_NEAR(left.localScale().x, 1.2f, 1e-4f) << "grown to the model's own scale";

    // 600 px ask for about 1.67 units and -1200 px for about -3.33, so both flicks run into the
    // narrowed border.
    Flick(600.0f);
    EXPECT_NEAR(HeroX(), 0.8f, 1e-4f);
    Flick(-1200.0f);
    EXPECT_NEAR(HeroX(), -0.8f, 1e-4f);
}

// At speed 6 a 1/60 s step covers 0.1, so the end at z = 1 comes after about ten of the thirty
// steps. The overshoot allowed below is that one step.
TEST_F(RunnerTest, AtTheEndOfTheTrackTheRunStopsAndSteeringIsIgnored) {
    engine::Screen::SetSize(1080, 1920);
    Map(1.0f);
    PlayerController& hero = Hero();
    hero.moveSpeed = 6.0f;
    Step();
    hero.isStart = true;
    engine::testing::LogCapture capture;
    StepSeconds(0.5f);
    EXPECT_TRUE(hero.isEnding);
    EXPECT_NE(capture.Text().find("ShowEnding"), std::string::npos);
    EXPECT_GE(hero.transform().position().z, 1.0f);
    EXPECT_LT(hero.transform().position().z, 1.0f + 0.1f + 1e-4f) << "no step past the end point";

    hero.currentScore = 500;
    // The same drag moves the hero a full unit in the steering test; here x has to stay 0.
    Flick(360.0f);
    EXPECT_FLOAT_EQ(HeroX(), 0.0f);
    // Frames under a second take nothing off; the label follows the years every frame.
    EXPECT_EQ(hero.currentScore, 500);
    EXPECT_EQ(ScoreLabel().text(), "500");
}

}  // namespace
}  // namespace game::testing
