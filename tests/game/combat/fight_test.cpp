/*
 * Plays whole fights between the hero and the boss and checks their blows, ending, events, slow
 * motion, cameras and bars. The constructor builds both sides and the panel, Begin gives the sides
 * their numbers and posts the event that starts the fight, and StepTo runs the engine to a chosen
 * moment. After Begin the fighters act by themselves, apart from one test that calls CheckLastHit
 * by hand. Posted events and time scale changes are collected on the way, so their order can be
 * checked too.
 */
#include <gtest/gtest.h>

#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "common/log_capture.h"
#include "engine/core/time.h"
#include "engine/render/camera.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "game/combat/combat_fixture.h"
#include "game/combat/fighter_controller.h"
#include "game/combat/panel_fighting.h"
#include "game/core/event_dispatcher.h"
#include "game/progress/database.h"
#include "game/run/camera_follow.h"
#include "game/ui/game_ui_manager.h"

namespace game::testing {
namespace {

// The listeners append to one shared list, so a test can compare which of these events were posted
// and in what order. They are bound to this object's address, so it must stay in place while
// events can reach it.
struct FightEvents {
    std::vector<std::string> posted;
    void FightDefeat(const EventParam&) { posted.push_back("OnFightDefeat"); }
    void Victory(const EventParam&) { posted.push_back("OnVictory"); }
    void Defeat(const EventParam&) { posted.push_back("OnDefeat"); }
    void TurnOffAllSkin(const EventParam&) { posted.push_back("OnTurnOffAllSkin"); }
    void StopAll(const EventParam&) { posted.push_back("OnStopAllCoroutines"); }
};

// The two sides as the boss approach leaves them: the hero's on the runner, the boss's on an object with
// its fight camera (child 0, off) and body (child 1), each with a two-layer bar in the fight panel.
class FightTest : public CombatTest {
protected:
    FightTest() {
        PanelFighting::Instance.Reset();
        engine::GameObject& camera = engine::GameObject::Create("Main Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<engine::Camera>();
        // The end of a won fight switches this camera off and the boss's fight camera on, so the
        // hero needs one to give up.
        Hero().mainCamera = &camera;

        engine::GameObject& panelObject = engine::GameObject::Create("PanelFighting");
        panelObject.AddComponent<engine::RectTransform>();
        panel = &panelObject.AddComponent<PanelFighting>();
        panel->hpBarPlayer = &Bar(panelObject, "HpBarPlayer");
        panel->hpBarEnemy = &Bar(panelObject, "HpBarEnemy");
        GameUIManager::Instance->panelFighting = &panelObject;
        manager->panelFighting = &panelObject.transform();
        // Template for the damage numbers: copies of it appear under the panel, with the damage
        // written into the text component.
        engine::GameObject& number = Template("HP Lost");
        number.AddComponent<engine::RectTransform>();
        number.AddComponent<engine::Text>();
        manager->prefabHpLost = &number;

        // Keep the hero's side ahead of the boss's: the tests rely on its blow being handled first
        // when both fall due in the same frame.
        hero = &Hero().gameObject().AddComponent<FighterController>();
        hero->tfChar = &Hero().transform();
        engine::GameObject& bossObject = engine::GameObject::Create("Boss");
        bossObject.SetTag("Boss");
        bossObject.transform().SetPosition({0.0f, 0.0f, 20.0f});
        boss = &bossObject.AddComponent<FighterController>();
        fightCamera = &engine::GameObject::Create("FightCamera", &bossObject.transform());
        fightCamera->AddComponent<engine::Camera>().depth = 1.0f;
        fightCamera->AddComponent<CameraFollow>().target = &bossObject.transform();
        fightCamera->SetActive(false);
        boss->tfChar = &engine::GameObject::Create("Body", &bossObject.transform()).transform();

        EventDispatcher& bus = *EventDispatcher::Instance();
        bus.RegisterListener(OnFightDefeat, EventListener::Of<&FightEvents::FightDefeat>(&events),
                             DispatcherType::Normal);
        bus.RegisterListener(OnVictory, EventListener::Of<&FightEvents::Victory>(&events),
                             DispatcherType::Normal);
        bus.RegisterListener(OnDefeat, EventListener::Of<&FightEvents::Defeat>(&events),
                             DispatcherType::Normal);
        bus.RegisterListener(OnTurnOffAllSkin, EventListener::Of<&FightEvents::TurnOffAllSkin>(&events),
                             DispatcherType::Normal);
        bus.RegisterListener(OnStopAllCoroutines, EventListener::Of<&FightEvents::StopAll>(&events),
                             DispatcherType::Normal);
        // Gives the new components a frame to start before a test posts OnFightBegin.
        Step();
    }

    // The order of the layers matters: Trail becomes child 0 and Health child 1, and Layer() finds
    // them by those numbers.
    engine::GameObject& Bar(engine::GameObject& panelObject, const char* name) {
        engine::GameObject& bar = engine::GameObject::Create(name, &panelObject.transform());
        for (const char* layer : {"Trail", "Health"})
            engine::GameObject::Create(layer, &bar.transform()).AddComponent<engine::Image>();
        return bar;
    }
    static engine::Image& Layer(const engine::Ref<engine::GameObject>& bar, size_t child) {
        return *bar->transform().GetChild(child)->gameObject().GetComponent<engine::Image>();
    }

    // Fills both sides and begins the fight, as the approach does.
    void Begin(float heroHP, float heroDps, float bossHP, float bossDps) {
        // Both sides are filled before the event goes out, since each needs its opponent once the
        // fight runs. The dps value is the damage of one blow; blows fall 0.5 s after the start
        // and then once a second. With 30 against 80 the boss stands at 50, 20 and -10 after 0.5,
        // 1.5 and 2.5 s.
        for (auto [side, other, hp, dps, bar, isBoss] :
             {std::tuple{hero, boss, heroHP, heroDps, panel->hpBarPlayer, false},
              std::tuple{boss, hero, bossHP, bossDps, panel->hpBarEnemy, true}}) {
            side->opponent = other;
            side->totalHP = side->currentHP = hp;
            side->dps = dps;
            side->hpBar = bar;
            side->isBoss = isBoss;
        }
        EventDispatcher::Instance()->PostEvent(OnFightBegin);
    }

    // Steps to `seconds` of scaled time after the fight began, noting each new time scale on the way.
    void StepTo(float seconds) {
        // The loop ends at the first step on or past the mark, so tests aim slightly later than
        // the event they check, such as 0.55 for a blow at 0.5. Slow motion takes more steps for
        // the same span, and a time scale of 0 would keep the loop from ending.
        while (engine::Time::time() - begun < seconds) {
            Step();
            // Only changes are stored: {1, 0.3, 1} means a single slow stretch, however many steps
            // it took.
            if (scales.empty() || scales.back() != engine::Time::timeScale())
                scales.push_back(engine::Time::timeScale());
        }
    }

    engine::testing::LogCapture logs{spdlog::level::debug};
    PanelFighting* panel = nullptr;
    FighterController* hero = nullptr;
    FighterController* boss = nullptr;
    engine::GameObject* fightCamera = nullptr;
    FightEvents events;
    std::vector<float> scales{1.0f};
    // Read while the members are built, before the constructor body takes its step. A test that
    // wants the exact start sets it again just before Begin.
    double begun = engine::Time::time();
};

TEST_F(FightTest, TheHeroThatNeedsFewerBlowsWinsAndTheFightEndsInSlowMotion) {
    begun = engine::Time::time();
    Begin(100.0f, 30.0f, 80.0f, 20.0f);
    StepTo(0.55f);
    EXPECT_FLOAT_EQ(boss->currentHP, 50.0f);
    EXPECT_FLOAT_EQ(hero->currentHP, 80.0f);
    StepTo(1.55f);
    EXPECT_FLOAT_EQ(boss->currentHP, 20.0f);
    EXPECT_FLOAT_EQ(hero->currentHP, 60.0f);
    StepTo(2.55f);
    // Health is not held at zero: the third blow takes 30 from the 20 that were left.
    EXPECT_FLOAT_EQ(boss->currentHP, -10.0f);
    // Of two blows due together the hero's falls first, so the fallen boss strikes no more.
    EXPECT_FLOAT_EQ(hero->currentHP, 60.0f);
    EXPECT_NE(logs.Text().find("last hit"), std::string::npos);
    EXPECT_NE(logs.Text().find("the boss falls"), std::string::npos);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.3f);
    // The fixed step shrinks with the time scale, 0.02 * 0.3 = 0.006, which keeps the number of
    // physics steps per real second the same.
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.006f);
    EXPECT_FALSE(Hero().mainCamera->activeSelf());
    EXPECT_TRUE(fightCamera->activeSelf());
    EXPECT_EQ(events.posted, (std::vector<std::string>{"OnFightDefeat", "OnStopAllCoroutines"}));

    // Read after the deciding blow but before the victory, so the increase below belongs to the
    // victory.
    const int level = database->database.currentLevel;
    // Counted from the deciding blow at 2.5 s. The victory is announced only after a pause, which
    // is why OnVictory is absent from the list above and last in it here.
    StepTo(2.5f + 2.1f);
    EXPECT_EQ(scales, (std::vector<float>{1.0f, 0.3f, 1.0f}));
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.02f);
    EXPECT_EQ(events.posted.back(), "OnVictory");
    EXPECT_FALSE(fightCamera->GetComponent<CameraFollow>()->enabled());
    EXPECT_EQ(database->database.currentLevel, level + 1) << "the victory popup is asked for";
    StepTo(2.5f + 2.0f + 0.9f);
    EXPECT_NEAR(fightCamera->transform().localPosition().z, -11.0f, 1e-3f);
}

TEST_F(FightTest, AWeakHeroFallsAtItsSecondBlowAndTheDefeatIsAskedFor) {
    Begin(100.0f, 10.0f, 100.0f, 60.0f);
    // Two blows of 60 take the hero from 100 to 40 and then -20. Its own two blows of 10 have
    // landed by then, leaving the boss at 80.
    StepTo(1.55f);
    EXPECT_FLOAT_EQ(hero->currentHP, -20.0f);
    EXPECT_FLOAT_EQ(boss->currentHP, 80.0f);
    const std::string text = logs.Text();
    EXPECT_NE(text.find("the hero falls"), std::string::npos);
    EXPECT_NE(text.find("ShowPopupDefeat"), std::string::npos);
    // On a defeat all the events come with the blow itself, whereas OnVictory waits.
    EXPECT_EQ(events.posted,
              (std::vector<std::string>{"OnTurnOffAllSkin", "OnStopAllCoroutines", "OnDefeat"}));
    EXPECT_TRUE(fightCamera->activeSelf());
    EXPECT_FALSE(fightCamera->GetComponent<CameraFollow>()->enabled());

    const int level = database->database.currentLevel;
    // Both marks count from the fall at 1.5 s: after 0.7 s the camera has moved aside while the
    // panel is still up, and by 2.1 s the panel is gone.
    StepTo(1.5f + 0.7f);
    EXPECT_NEAR(fightCamera->transform().localPosition().x, -2.2f, 1e-3f);
    EXPECT_TRUE(GameUIManager::Instance->panelFighting->activeSelf());
    StepTo(1.5f + 2.1f);
    EXPECT_FALSE(GameUIManager::Instance->panelFighting->activeSelf()) << "the defeat popup takes its place";
    EXPECT_EQ(database->database.currentLevel, level);
    EXPECT_FLOAT_EQ(boss->currentHP, 80.0f) << "no blow after the end";
}

TEST_F(FightTest, AFirstBlowThatEndsTheFightLeavesTheOtherSideWithoutAny) {
    Begin(100.0f, 100.0f, 50.0f, 50.0f);
    // The fight is over at 0.5 s; running on to 3 s covers the moments at 1.5 and 2.5 s when the
    // boss would otherwise strike.
    StepTo(3.0f);
    EXPECT_FLOAT_EQ(boss->currentHP, -50.0f);
    EXPECT_FLOAT_EQ(hero->currentHP, 100.0f);
}

TEST_F(FightTest, EqualSidesGoToTheHeroWhoseBlowFallsFirst) {
    // The hero's side joins the fight first, and its blows stay first in every frame they share.
    Begin(100.0f, 25.0f, 100.0f, 25.0f);
    // Each side needs four blows. The hero's fourth, at 3.5 s, brings the boss to exactly 0, which
    // already counts as fallen, so the boss has struck only three times: 100 - 75 = 25.
    StepTo(5.0f);
    EXPECT_FLOAT_EQ(boss->currentHP, 0.0f);
    EXPECT_FLOAT_EQ(hero->currentHP, 25.0f);
}

TEST_F(FightTest, CheckLastHitSlowsTimeOnlyBeforeTheDecidingBlow) {
    Begin(100.0f, 30.0f, 80.0f, 20.0f);
    StepTo(0.6f);
    hero->CheckLastHit();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f) << "the boss has 50, more than one blow";
    StepTo(1.6f);
    // The boss now has 20, which one blow of 30 ends, so time slows well ahead of that blow at 2.5
    // s.
    hero->CheckLastHit();
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.3f);
    EXPECT_FLOAT_EQ(engine::Time::fixedDeltaTime(), 0.006f);
    // Still slow at the blow and until 0.2 scaled seconds after it.
    StepTo(2.65f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 0.3f);
    StepTo(2.75f);
    EXPECT_FLOAT_EQ(engine::Time::timeScale(), 1.0f);
}

TEST_F(FightTest, EveryBlowShowsItsNumberAndMovesTheBarsTheTrailingLayerLater) {
    Begin(100.0f, 30.0f, 80.0f, 25.0f);
    StepTo(0.55f);
    std::vector<std::string> numbers;
    for (size_t i = 0; i < manager->panelFighting->childCount(); ++i) {
        const engine::GameObject& copy = manager->panelFighting->GetChild(i)->gameObject();
        // The bars are children of the same panel, so the numbers are told apart by name.
        if (copy.name().find("HP Lost") != std::string::npos && copy.activeSelf())
            numbers.push_back(copy.GetComponent<engine::Text>()->text());
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"-30", "-25"}));
    StepTo(0.75f);
    EXPECT_LT(Layer(panel->hpBarEnemy, 1).fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(Layer(panel->hpBarEnemy, 0).fillAmount(), 1.0f) << "the trailing layer waits";
    // Both layers have settled before the next blow at 1.5 s: 50 of 80 for the boss, 75 of 100 for
    // the hero.
    StepTo(1.05f);
    EXPECT_NEAR(Layer(panel->hpBarEnemy, 1).fillAmount(), 50.0f / 80.0f, 1e-4f);
    EXPECT_NEAR(Layer(panel->hpBarEnemy, 0).fillAmount(), 50.0f / 80.0f, 1e-4f);
    EXPECT_NEAR(Layer(panel->hpBarPlayer, 1).fillAmount(), 0.75f, 1e-4f);
    StepTo(1.4f);
    for (size_t i = 0; i < manager->panelFighting->childCount(); ++i) {
        const engine::GameObject& copy = manager->panelFighting->GetChild(i)->gameObject();
        // A scale of exactly 0 marks a number that has finished shrinking; those still on their
        // way are left out of the check.
        if (copy.name().find("HP Lost") != std::string::npos && copy.transform().localScale().x == 0.0f) {
            EXPECT_FALSE(copy.activeSelf()) << "a number that shrank away is switched off";
        }
    }
}

}  // namespace
}  // namespace game::testing
