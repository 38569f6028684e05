/*
 * Checks the object pool and the coin rewards that draw on it. The pool keeps one list of copies
 * for each template object, and a copy becomes free again simply by being switched off. The coin
 * tests show bursts through the manager, let time pass until they are put away, and then count the
 * coins of a run against the saved total, which must not move.
 */
#include <gtest/gtest.h>

#include "engine/ui/text.h"
#include "game/combat/combat_fixture.h"
#include "game/core/scr_pool.h"
#include "game/progress/database.h"

namespace game::testing {
namespace {

class PoolTest : public CombatTest {};

TEST_F(PoolTest, ReusesOnlyInactiveCopiesAndForgetsThemAfterFlush) {
    engine::GameObject& arrow = Template("Arrow");
    // A copy is expected to start where its template stands.
    arrow.transform().SetPosition({1.0f, 2.0f, 3.0f});

    engine::GameObject* first = SCR_Pool::GetFreeObject(&arrow);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(SCR_Pool::entries.size(), 1u);
    EXPECT_EQ(SCR_Pool::GetObjectList(&arrow).size(), 1u);
    EXPECT_TRUE(first->activeSelf());
    EXPECT_EQ(first->transform().position(), glm::vec3(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(first->transform().parent(), nullptr);

    engine::GameObject* second = SCR_Pool::GetFreeObject(&arrow);
    EXPECT_NE(second, first) << "a taken copy is never handed out twice";

    first->SetActive(false);
    // The free copy is handed out again, so the list stays at two.
    EXPECT_EQ(SCR_Pool::GetFreeObject(&arrow), first);
    EXPECT_EQ(SCR_Pool::GetObjectList(&arrow).size(), 2u);

    // Same name, different object: a template of a reloaded scene starts its own entry.
    engine::GameObject& otherArrow = Template("Arrow");
    SCR_Pool::GetFreeObject(&otherArrow);
    EXPECT_EQ(SCR_Pool::entries.size(), 2u);

    // Switched off so that it would be the next one handed out if the flush had left it in the
    // list.
    first->SetActive(false);
    SCR_Pool::Flush();
    EXPECT_TRUE(SCR_Pool::entries.empty());
    engine::GameObject* fresh = SCR_Pool::GetFreeObject(&arrow);
    EXPECT_NE(fresh, first);
    EXPECT_NE(fresh, second);
    EXPECT_FALSE(first->activeSelf()) << "copies made before the flush stay where they are";
}

TEST_F(PoolTest, DeactivateAllDetachesKeepingWorldPosition) {
    engine::GameObject& parent = engine::GameObject::Create("Hand");
    parent.transform().SetPosition({5.0f, 0.0f, 0.0f});
    engine::GameObject* bullet = SCR_Pool::GetFreeObject(&Template("Bullet1"));
    bullet->transform().SetParent(&parent.transform(), false);
    // The hand is at x = 5 and the parent was set without keeping the world position, so this
    // local offset puts the bullet at (5, 1, 0). Detaching must preserve that point.
    bullet->transform().SetLocalPosition({0.0f, 1.0f, 0.0f});

    SCR_Pool::DeactivateAllObject();

    EXPECT_FALSE(bullet->activeSelf());
    EXPECT_EQ(bullet->transform().parent(), nullptr);
    EXPECT_EQ(bullet->transform().position(), glm::vec3(5.0f, 1.0f, 0.0f));
}

TEST_F(PoolTest, MissingTemplateIsLoggedAndGivesNothing) {
    EXPECT_EQ(SCR_Pool::GetFreeObject(nullptr), nullptr);
    // A null template must not leave an entry behind under a null key.
    EXPECT_TRUE(SCR_Pool::entries.empty());
}

class CoinTest : public CombatTest {};

TEST_F(CoinTest, BurstsAreReturnedToThePoolTwoSecondsAfterTheirKnockout) {
    Step();
    manager->ShowCoinFX({0.0f, 0.1f, 4.0f});
    StepSeconds(0.5f);
    manager->ShowCoinFX({1.0f, 0.1f, 6.0f});
    // Held by reference, so the later checks look at the pool's own list as the bursts are
    // switched off and reused.
    const auto& bursts = SCR_Pool::GetObjectList(coinBlast);
    ASSERT_EQ(bursts.size(), 2u);
    EXPECT_EQ(bursts[0]->transform().parent(), &fxRoot->transform());
    EXPECT_EQ(bursts[1]->transform().localPosition(), glm::vec3(1.0f, 0.1f, 6.0f));

    // The first burst is now 0.5 + 1.6 = 2.1 s old and the second only 1.6 s. Another half second
    // takes the second one past two seconds as well.
    StepSeconds(1.6f);
    EXPECT_FALSE(bursts[0]->activeSelf());
    EXPECT_TRUE(bursts[1]->activeSelf());
    StepSeconds(0.5f);
    EXPECT_FALSE(bursts[1]->activeSelf());

    manager->ShowCoinFX({2.0f, 0.1f, 8.0f});
    // The third burst reuses a free copy, so no new one is made.
    EXPECT_EQ(SCR_Pool::GetObjectList(coinBlast).size(), 2u);
    EXPECT_TRUE(bursts[0]->activeSelf());
}

TEST_F(CoinTest, EachKnockoutAddsOneCoinToTheRunButNotToTheSavedTotal) {
    // Stored before the first step, after which the run's total is expected to begin at 40.
    database->database.currentCoin = 40;
    Hero();
    std::vector<EnemyController*> enemies;
    for (int i = 0; i < 7; ++i) enemies.push_back(&Enemy({2.0f * static_cast<float>(i), 0.0f, 30.0f}));
    Step();
    EXPECT_EQ(manager->totalCoin, 40);

    // The argument alternates, four times true and three times false, because both kinds of
    // knockout must pay one coin.
    for (size_t i = 0; i < enemies.size(); ++i) enemies[i]->Knockout(i % 2 == 0);

    EXPECT_EQ(manager->rewardCoin, 7);
    EXPECT_EQ(manager->totalCoin, 47);
    // The label counts up over time, so it is read only after it has had 0.2 s to arrive.
    StepSeconds(0.2f);
    EXPECT_EQ(coinLabel->text(), "47") << "the counter has rolled to the run's total";
    EXPECT_EQ(database->database.currentCoin, 40);
}

}  // namespace
}  // namespace game::testing
