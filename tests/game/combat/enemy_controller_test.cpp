/*
 * Tests which outfit an enemy wears for the hero's character index, how it falls when knocked out,
 * when it punches and how it is coloured. Enemies come from the fixture and take a first step to
 * get set up; a test then changes the hero, calls Knockout or places a target, and reads the
 * result. Outfit changes reach living enemies as an event on the shared dispatcher, not through a
 * call on the enemy.
 */
#include "game/combat/enemy_controller.h"

#include <gtest/gtest.h>

#include <glm/gtc/epsilon.hpp>

#include "engine/anim/animator.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/render/mesh_renderer.h"
#include "game/combat/combat_fixture.h"
#include "game/core/event_dispatcher.h"
#include "game/run/player_controller.h"

namespace game::testing {
namespace {

class EnemyTest : public CombatTest {
protected:
    // Returns the index of the active outfit, or -1 when none is active. A second active outfit
    // fails the test, but the loop goes on and the last one found is returned.
    static int ShownOutfit(const EnemyController& enemy) {
        int shown = -1;
        for (size_t i = 0; i < enemy.arEnemySkin.size(); ++i) {
            if (enemy.arEnemySkin[i]->activeSelf()) {
                EXPECT_EQ(shown, -1) << "only one outfit at a time";
                shown = static_cast<int>(i);
            }
        }
        return shown;
    }
    // The index is written before the event is posted, because the post carries no value and the
    // enemies have to take it from the hero. Tests read the outfits straight after this call
    // without a step, so the switch must happen within the post.
    void ChangeHero(int charID) {
        Hero().currentCharID = charID;
        EventDispatcher::Instance()->PostEvent(EventID::OnEnemyLoadSkin);
    }
};

TEST_F(EnemyTest, OutfitFollowsTheHerosCharacterIndex) {
    struct Case {
        int charID;
        int outfit;
    };
    // The inputs sit on both sides of each tier edge: 1 and 2, 5 and 6, 7 and 8.
    for (Case c :
         {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{5, 1}, Case{6, 2}, Case{7, 2}, Case{8, 3}, Case{10, 3}}) {
        EXPECT_EQ(EnemyController::EnemySkinFor(c.charID), c.outfit) << "hero index " << c.charID;
    }

    EnemyController& a = Enemy({0.0f, 0.0f, 20.0f});
    EnemyController& b = Enemy({2.0f, 0.0f, 25.0f});
    Step();
    ChangeHero(1);
    EXPECT_EQ(ShownOutfit(a), 0);
    EXPECT_EQ(a.arEnemySkin[0]->transform().localScale(), glm::vec3(1.0f)) << "the first outfit does not pop";

    ChangeHero(2);
    for (EnemyController* enemy : {&a, &b}) {
        EXPECT_EQ(ShownOutfit(*enemy), 1);
        // Nothing has stepped since the event, so the pop is still at its starting scale of
        // exactly zero.
        EXPECT_EQ(enemy->arEnemySkin[1]->transform().localScale(), glm::vec3(0.0f));
    }
    // The first 0.1 s ends inside the pop; with the further 0.15 s below, 0.25 s in all, it is
    // over.
    StepSeconds(0.1f);
    const float halfway = b.arEnemySkin[1]->transform().localScale().x;
    EXPECT_GT(halfway, 0.0f);
    EXPECT_LT(halfway, 1.0f);
    StepSeconds(0.15f);
    EXPECT_FLOAT_EQ(b.arEnemySkin[1]->transform().localScale().x, 1.0f);

    ChangeHero(7);
    EXPECT_EQ(ShownOutfit(a), 2);
    ChangeHero(8);
    EXPECT_EQ(ShownOutfit(b), 3);

    // A disabled enemy no longer listens.
    b.SetEnabled(false);
    ChangeHero(0);
    EXPECT_EQ(ShownOutfit(a), 0);
    EXPECT_EQ(ShownOutfit(b), 3);
}

TEST_F(EnemyTest, StartsAtAHeroTierAboveZeroWithItsOutfitPoppingIn) {
    Hero().currentCharID = 6;
    EnemyController& enemy = Enemy({0.0f, 0.0f, 20.0f});
    Step();
    EXPECT_EQ(ShownOutfit(enemy), 2);
    // One step has already run and may have moved the scale off zero, so only the upper bound is
    // checked.
    EXPECT_LT(enemy.arEnemySkin[2]->transform().localScale().x, 1.0f);
}

TEST_F(EnemyTest, KnockDownImpulseDependsOnTheCause) {
    struct Case {
        bool isShot;
        glm::vec3 impulse;
    };
    float x = 0.0f;
    for (Case c : {Case{true, {0.0f, 5.0f, 5.0f}}, Case{false, {-10.0f, 5.0f, 5.0f}}}) {
        SCOPED_TRACE(c.isShot ? "shot" : "fists");
        EnemyController& enemy = Enemy({x, 0.0f, 40.0f});
        // Moves the second enemy aside, clear of the first one's loose limbs.
        x += 5.0f;
        Step();
        ASSERT_EQ(enemy.allRig.size(), 2u);
        for (const auto& body : enemy.allRig) EXPECT_TRUE(body->isKinematic());

        enemy.Knockout(c.isShot);
        Step();

        EXPECT_TRUE(enemy.isKnockout);
        EXPECT_FALSE(enemy.GetComponent<engine::Animator>()->enabled());
        EXPECT_FALSE(enemy.GetComponent<engine::BoxCollider>()->enabled());
        for (const auto& body : enemy.allRig) {
            EXPECT_FALSE(body->isKinematic());
            // Velocity times mass gives back the impulse, so the check holds whatever mass a limb
            // has.
            const glm::vec3 v = body->velocity() * body->mass();
            EXPECT_NEAR(v.x, c.impulse.x, 0.05f);
            EXPECT_NEAR(v.y, c.impulse.y, 0.05f);
            EXPECT_NEAR(v.z, c.impulse.z, 0.05f);
        }
    }
}

TEST_F(EnemyTest, FistImpulseIsSpentByTheFirstKnockDown) {
    EnemyController& enemy = Enemy({0.0f, 0.0f, 40.0f});
    Step();
    enemy.Knockout(false);
    Step();
    const glm::vec3 before = enemy.allRig[0]->velocity();
    enemy.Knockout(false);
    Step();
    // The x component is compared because the -10 along x is what sets fists apart from a shot.
    // Were it still unspent, the second call would push the limb further that way.
    EXPECT_NEAR(enemy.allRig[0]->velocity().x, before.x, 0.05f);
}

TEST_F(EnemyTest, TrackEnemyIdlesAndPunchesWhileAPlatformEnemyDoesNeither) {
    EnemyController& track = Enemy({0.0f, 0.0f, 10.0f});
    EnemyController& platform = Enemy({4.0f, 0.0f, 10.0f}, true);
    Step();
    const auto* trackAnim = track.GetComponent<engine::Animator>();
    const auto* platformAnim = platform.GetComponent<engine::Animator>();
    EXPECT_TRUE(trackAnim->IsInState("idle1") || trackAnim->IsInState("idle2"));
    EXPECT_FALSE(platformAnim->IsInState("idle1") || platformAnim->IsInState("idle2"));

    // A tagged body stands 2 units in front of each enemy, within the 3-unit ray, so only isMulti
    // can account for the different outcomes.
    for (float at : {0.0f, 4.0f}) {
        engine::GameObject& body = engine::GameObject::Create("HeroBody");
        body.SetTag("Main");
        body.transform().SetPosition({at, 0.0f, 8.0f});
        body.AddComponent<engine::BoxCollider>(glm::vec3(0.6f, 2.0f, 0.6f)).SetIsTrigger(true);
        body.AddComponent<engine::Rigidbody>().SetIsKinematic(true);
    }
    Step(3);
    EXPECT_TRUE(trackAnim->IsInState("punch"));
    EXPECT_FALSE(platformAnim->IsInState("punch"));
}

// An enemy looks only when the hero could be on its ray: the cases at the edge of its reach must still
// find the hero, and the ones clear of it must not.
TEST_F(EnemyTest, PunchesOnlyAHeroOnItsRay) {
    // The ray covers z from 10 down to 7: a hero at 7.5 is met, while one at 5 stands 2 units
    // beyond its end.
    struct Case {
        glm::vec3 hero;
        bool punches;
    };
    // The enemy stands at z = 10 facing -z; its ray runs 3 units at the height of 1. The fixture's hero
    // capsule is centred on its origin, so the hero stands half a unit up to meet the ray.
    const Case cases[] = {
        {{0.0f, 0.5f, 7.5f}, true},    // near the end of the ray
        {{0.25f, 0.5f, 9.0f}, true},   // off the axis by less than the hero's radius
        {{1.5f, 0.5f, 9.0f}, false},   // beside the ray
        {{0.0f, 0.5f, 11.0f}, false},  // behind the enemy
        {{0.0f, 0.5f, 5.0f}, false},   // out of reach
    };
    EnemyController& enemy = Enemy({0.0f, 0.0f, 10.0f});
    Hero().gameObject().SetTag("Main");
    auto* anim = enemy.GetComponent<engine::Animator>();
    for (const Case& c : cases) {
        Hero().transform().SetPosition(c.hero);
        // One enemy serves all the cases, so it is put back into idle1 each time; otherwise a
        // punch left from the case before could pass for a new one.
        anim->Play("idle1");
        Step(3);
        EXPECT_EQ(anim->IsInState("punch"), c.punches) << "hero at " << c.hero.x << ", " << c.hero.z;
    }
}

TEST_F(EnemyTest, ColourIsOneOfTheFour) {
    EnemyController& enemy = Enemy({0.0f, 0.0f, 20.0f});
    Step();
    const glm::vec4 color =
        enemy.transform().GetChild(0)->gameObject().GetComponent<engine::MeshRenderer>()->material().color;
    bool known = false;
    // The table holds channels on a 0 to 255 scale, hence the division before comparing with the
    // material's colour.
    for (const glm::vec3& c : EnemyController::kColors)
        known |= glm::all(glm::epsilonEqual(glm::vec3(color), c / 255.0f, 1e-4f));
    EXPECT_TRUE(known);
    EXPECT_FLOAT_EQ(color.a, 1.0f);
}

}  // namespace
}  // namespace game::testing
