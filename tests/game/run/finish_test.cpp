/*
 * Drives the end of a run, from the hero reaching the end point to the celebration on a platform,
 * and checks timing, events and saved level. The fixture builds the smallest scene that can
 * finish: an end point, four platforms, a multiplier label and confetti, with the hero already at
 * the finish line. Setting the score and the start flag therefore finishes the run in the next
 * frame. From there the tests advance the clock in real seconds, while the finish itself runs at
 * double time scale, so the waits are half the scaled durations they stand for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/log_capture.h"
#include "engine/core/time.h"
#include "engine/fx/particle_system.h"
#include "engine/ui/text.h"
#include "game/combat/enemy_controller.h"
#include "game/core/event_dispatcher.h"
#include "game/run/map_manager.h"
#include "game/run/run_fixture.h"
#include "game/ui/game_ui_manager.h"

namespace game::testing {
namespace {

constexpr float kEndZ = 10.0f;

// Counts dispatcher calls and ignores their parameter, so a test can tell one victory from a
// repeated one.
struct VictoryEvents {
    int victories = 0;
    int hitboxChanges = 0;
    void Victory(const EventParam&) { ++victories; }
    void Hitbox(const EventParam&) { ++hitboxChanges; }
};

// A platform level ending at z = 10 with four platforms 3 units apart from z = 14, and the hero standing
// at the end point with its run not yet started.
class FinishTest : public RunTest {
protected:
    FinishTest() {
        // A row holds its index, its multiplier and the years from which it applies. With 450
        // years the row at 400 is the last one reached, which gives index 2.
        multiplierRows = {{0, 1.0f, 0.0f}, {1, 1.1f, 200.0f}, {2, 1.2f, 400.0f}, {3, 1.3f, 600.0f}};
        WriteTables();
        ui = &engine::GameObject::Create("GameUI").AddComponent<GameUIManager>();
        engine::GameObject& end = engine::GameObject::Create("PointEnd");
        end.transform().SetPosition({0.0f, 0.0f, kEndZ});
        map = &engine::GameObject::Create("Map").AddComponent<MapManager>();
        // Disabled before the first Step so that the manager does not build a level of its own
        // over the hand-made end point and platforms. It is then installed as the instance by
        // hand.
        map->SetEnabled(false);
        map->pointEnd = &end.transform();
        for (int i = 0; i < 4; ++i) {
            engine::GameObject& platform = engine::GameObject::Create("Multi");
            platform.transform().SetPosition({0.0f, 0.0f, 14.0f + 3.0f * static_cast<float>(i)});
            map->listMultis.push_back(&platform);
        }
        MapManager::Instance = map;

        multiLabel = &engine::GameObject::Create("Multiplier").AddComponent<engine::Text>();
        multiLabel->gameObject().SetActive(false);
        confetti = &engine::GameObject::Create("Confetti").AddComponent<engine::ParticleSystem>();
        Hero().textMultiplier = multiLabel;
        Hero().fx_confetti = confetti;
        // The hero starts 0.3 off centre so that the later check for x = 0 proves the finish moves
        // it to the middle.
        Hero().transform().SetPosition({0.3f, 0.0f, kEndZ});
        Hero().moveSpeed = 5.0f;
        Step();

        EventDispatcher& bus = *EventDispatcher::Instance();
        // Registered after the first frame, so the counters start from the run that the test
        // itself begins.
        bus.RegisterListener(OnVictory, EventListener::Of<&VictoryEvents::Victory>(&events),
                             DispatcherType::Normal);
        bus.RegisterListener(OnChangeDistanceHitbox, EventListener::Of<&VictoryEvents::Hitbox>(&events),
                             DispatcherType::Normal);
    }

    // Starts the run with `years`; the hero is already at the end point, so this frame finishes it.
    void Finish(int years) {
        // The score goes in before the start flag because the very next frame picks the platform
        // from it.
        Hero().currentScore = years;
        Hero().isStart = true;
        Step();
    }

    GameUIManager* ui = nullptr;
    MapManager* map = nullptr;
    engine::Text* multiLabel = nullptr;
    engine::ParticleSystem* confetti = nullptr;
    VictoryEvents events;
};

TEST_F(FinishTest, WalksToThePlatformItsYearsReachAndCountsDownTo100) {
    struct Case {
        int years;
        int platform;
        float walkSeconds;
    };
    // 90 years reach no threshold but platform 0 and count up to 100.
    for (const Case& c : {Case{450, 2, 2.1f}, Case{199, 0, 0.7f}, Case{90, 0, 0.7f}, Case{700, 3, 2.8f}}) {
        SCOPED_TRACE(c.years);
        Hero().currentScore = c.years;
        EXPECT_EQ(Hero().MultiID(), c.platform);
        // The walk takes 0.7 s per platform counted from one: platform 2 gives 3 * 0.7 = 2.1 s,
        // platform 3 gives 2.8 s.
        EXPECT_FLOAT_EQ(Hero().GetTimeMoveMulti(c.platform), c.walkSeconds);
    }

    const int levelBefore = database->database.currentLevel;
    Finish(450);
    EXPECT_TRUE(Hero().isEnding);
    EXPECT_EQ(events.hitboxChanges, 1);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.0f);
    // The fixed step doubles together with the time scale, from 0.02 to 0.04, and both must go
    // back at the celebration.
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.04f);

    // Real seconds are half the scaled ones. Halfway through the count-down the years are halfway too.
    StepSeconds(2.1f / 4.0f);
    // From 450 down to 100 the midpoint is 275. The count loses 350 years in 2.1 scaled seconds,
    // about 167 a second, so a tolerance of 12 allows roughly 0.07 scaled seconds.
    EXPECT_NEAR(Hero().currentScore, 275, 12);
    // Landed at z = 11 after 0.5 scaled seconds, then 0.55 of the 2.1 s walk to z = 20 done.
    EXPECT_NEAR(Hero().transform().position().z, 11.0f + 9.0f * 0.55f / 2.1f, 0.2f);
    EXPECT_FLOAT_EQ(Hero().transform().position().x, 0.0f);

    // The count-down ends after 2.1 scaled seconds, the walk 0.5 s later.
    StepSeconds(2.1f / 4.0f + 0.05f);
    EXPECT_EQ(Hero().currentScore, 100);
    EXPECT_EQ(ScoreLabel().text(), "100");
    EXPECT_FALSE(Hero().isCelebrate);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 2.0f);

    // The waits now add up to 1.35 real seconds, or 2.7 scaled, just past the 0.5 + 2.1 = 2.6 the
    // landing and walk need.
    StepSeconds(0.25f);
    EXPECT_TRUE(Hero().isCelebrate);
    EXPECT_FLOAT_EQ(Hero().transform().position().z, 20.0f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(events.victories, 1);
    EXPECT_TRUE(confetti->isPlaying());
    const glm::vec3 fx = confetti->transform().position();
    EXPECT_FLOAT_EQ(fx.y, 5.0f);
    EXPECT_FLOAT_EQ(fx.z, 20.0f);
    EXPECT_EQ(database->database.currentLevel, levelBefore + 1);

    // Nothing starts the finish again.
    StepSeconds(1.0f);
    EXPECT_EQ(events.victories, 1);
    EXPECT_EQ(Hero().currentScore, 100);
}

TEST_F(FinishTest, FewYearsWalkToPlatformZeroInAThirdOfASecondAndCountUp) {
    Finish(90);
    // 0.4 real seconds are 0.8 scaled: past the 0.7 s count but short of the 1.2 s at which
    // landing and walk are over.
    StepSeconds(0.35f + 0.05f);
    EXPECT_EQ(Hero().currentScore, 100);
    EXPECT_FALSE(Hero().isCelebrate);
    StepSeconds(0.25f);
    EXPECT_TRUE(Hero().isCelebrate);
    EXPECT_FLOAT_EQ(Hero().transform().position().z, 14.0f);
}

TEST_F(FinishTest, PlatformKnockoutsStepTheMultiplier) {
    engine::testing::LogCapture logs;  // the bare enemies have no coin burst to show
    auto knockout = [] {
        engine::GameObject& enemy = engine::GameObject::Create("Enemy");
        enemy.AddComponent<EnemyController>().Knockout(false);
    };
    knockout();
    EXPECT_EQ(Hero().currentMultiID, 0) << "a knock-out on the track is no multiplier step";
    EXPECT_FALSE(multiLabel->gameObject().activeSelf());

    Finish(450);
    std::vector<std::string> labels;
    for (int i = 0; i < 3; ++i) {
        knockout();
        // The label shows the multiplier held before the step: the first knock-out prints row 0 as
        // X1.00 and leaves the index at 1, so three of them end at 3.
        labels.push_back(multiLabel->text());
        EXPECT_TRUE(multiLabel->gameObject().activeSelf());
        EXPECT_FLOAT_EQ(multiLabel->transform().localScale().x, 0.0f);
        // A largest channel of 1 and a smallest of 0 describe a fully saturated, bright colour of
        // whatever hue, so the check does not depend on which one is picked.
        const glm::vec4 colour = multiLabel->color();
        EXPECT_FLOAT_EQ(std::max({colour.r, colour.g, colour.b}), 1.0f);
        EXPECT_FLOAT_EQ(std::min({colour.r, colour.g, colour.b}), 0.0f);
        EXPECT_FLOAT_EQ(colour.a, 1.0f);
        StepSeconds(0.2f);  // 0.4 scaled seconds: the label has popped up
        EXPECT_FLOAT_EQ(multiLabel->transform().localScale().x, 1.0f);
    }
    EXPECT_EQ(labels, (std::vector<std::string>{"X1.00", "X1.10", "X1.20"}));
    EXPECT_EQ(Hero().currentMultiID, 3);
}

TEST_F(FinishTest, BossLevelEndsWithoutThePlatformWalk) {
    map->isMapBoss = true;
    Finish(450);
    // Two seconds exceed the 1.3 real seconds a platform finish with 450 years takes, so a missing
    // celebration here means the walk never began.
    StepSeconds(2.0f);
    EXPECT_TRUE(Hero().isEnding);
    EXPECT_FALSE(Hero().isCelebrate);
    EXPECT_EQ(events.hitboxChanges, 0);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace game::testing
