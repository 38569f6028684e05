/*
 * Checks how a character body follows an index and the game's events: the skin and weapons it
 * shows, the clip it plays, the shots it fires and the enemies it knocks down. A typical test sets
 * the index on the hero, posts an event and reads the animator, the pool or an enemy. Posted
 * events are broadcast, so several bodies can answer the same one. A boss body takes its index
 * from its own fighter, casts no rays and ignores the melee event. Start runs at the first step,
 * so the tests step before they post, and an index set before that step is the one the body starts
 * with.
 */
#include "game/combat/character_controller.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/log_capture.h"
#include "content/characters.h"
#include "engine/anim/animator.h"
#include "engine/core/resources.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/combat_fixture.h"
#include "game/combat/fighter_controller.h"
#include "game/core/event_dispatcher.h"
#include "game/core/scr_pool.h"

namespace game::testing {
namespace {

constexpr const char* kProjectilePaths[] = {"Prefabs/3D/Shoot/Arrow",   "Prefabs/3D/Shoot/Bullet1",
                                            "Prefabs/3D/Shoot/Bullet2", "Prefabs/3D/Shoot/Bullet3",
                                            "Prefabs/3D/Shoot/Laser1",  "Prefabs/3D/Shoot/Laser2"};

// A character from the content's builder on a fighter object at x = 10 facing +z, bare projectile templates,
// and enemies tagged like the track's.
class CharacterTest : public CombatTest {
protected:
    CharacterTest() {
        // The builders add nothing, so these shots have no mover and stay where the character put
        // them.
        for (const char* path : kProjectilePaths) RegisterTemplate(path, [](engine::GameObject&) {});
        // Made now so that its Start, which shows the skin of its index, runs at the first step.
        Hero();
    }

    // Builds an owner with a fighter, the model under it and stand-alone effects for the model's
    // effect fields. The effects are attached before the first step, so they are in place when
    // Start runs.
    CharacterController& Character(bool isBoss = false) {
        engine::GameObject& owner = engine::GameObject::Create("Fighter");
        owner.transform().SetPosition({x_, 0.0f, 0.0f});
        fighter = &owner.AddComponent<FighterController>();
        // Ten units further along x for the next character, which keeps the bodies and their
        // enemies out of each other's way.
        x_ += 10.0f;
        CharacterController& character = content::BuildCharacterModel(owner.transform(), isBoss);
        auto& fx = engine::GameObject::Create("FX", &character.transform());
        character.fx_shoot = fx.AddComponent<engine::ParticleSystem>();
        character.fx_slash =
            engine::GameObject::Create("Slash", &fx.transform()).AddComponent<engine::ParticleSystem>();
        character.fx_spear_hit =
            engine::GameObject::Create("Spear", &fx.transform()).AddComponent<engine::ParticleSystem>();
        engine::GameObject& hitted = engine::GameObject::Create("Hitted", &fx.transform());
        character.fx_hitted = hitted.AddComponent<engine::ParticleSystem>();
        // Begins switched off, so that a test can tell when a clip has switched it on.
        hitted.SetActive(false);
        return character;
    }

    // An enemy in front of `character` whose collider's near face is `gap` units from it.
    EnemyController& EnemyAhead(const CharacterController& character, float gap) {
        // The position is the collider's centre, and 0.3 is half its depth. A gap of 4.9 puts the
        // centre at 5.2 and the near face at 4.9.
        const glm::vec3 at = character.transform().position() + glm::vec3(0.0f, 0.5f, gap + 0.3f);
        EnemyController& enemy = Enemy(at);
        enemy.gameObject().SetTag("Enemy");
        return enemy;
    }

    static void Post(EventID id) { EventDispatcher::Instance()->PostEvent(id); }

    void ShowIndex(int charID) {
        // The index is written before the event because the listeners read it while the event is
        // being posted.
        Hero().currentCharID = charID;
        Post(EventID::OnLoadSkin);
    }

    static std::vector<engine::GameObject*> ActiveProjectiles(const char* path) {
        std::vector<engine::GameObject*> active;
        // The pool files its copies under the template object, so the path is first resolved to
        // that object.
        auto* prefab = engine::Resources::Current().Load<engine::GameObject>(path);
        for (const auto& copy : SCR_Pool::GetObjectList(prefab)) {
            // The list also holds copies that were put away, and a handle in it may be empty, so
            // both are filtered out.
            if (copy && copy->activeSelf()) active.push_back(copy.Get());
        }
        return active;
    }

    static std::string State(const CharacterController& character) {
        return std::string(character.anim->currentStateName());
    }

    // Belongs to the latest character made. Tests set a boss's index through it after the boss is
    // built, so making another character in between would redirect it.
    FighterController* fighter = nullptr;

private:
    float x_ = 10.0f;
};

TEST_F(CharacterTest, LoadSkinShowsTheBodyAndWeaponsOfTheIndex) {
    CharacterController& character = Character();
    Step();
    // These sizes are asserted because the loops below index 0 to 10 without further checks.
    ASSERT_EQ(character.arSkin.size(), 11u);
    ASSERT_EQ(character.listWeaponRight.size(), 11u);
    ASSERT_EQ(character.listWeaponLeft.size(), 11u);

    struct Case {
        int index;
        bool rightCarries;
        bool leftCarries;
    };
    // The indices jump about, so each change has a different earlier skin to hide. Index 2 has to
    // stay last, because the checks after the loop expect its body to be the one on show.
    for (Case c : {Case{0, false, false}, Case{1, true, false}, Case{3, true, false}, Case{4, false, true},
                   Case{7, true, true}, Case{10, true, false}, Case{2, true, true}}) {
        SCOPED_TRACE(c.index);
        ShowIndex(c.index);
        for (size_t i = 0; i < 11; ++i) {
            const bool shown = i == static_cast<size_t>(c.index);
            EXPECT_EQ(character.arSkin[i]->activeSelf(), shown) << "skin " << i;
            EXPECT_EQ(character.listWeaponRight[i]->gameObject().activeSelf(), shown) << "right " << i;
            EXPECT_EQ(character.listWeaponLeft[i]->gameObject().activeSelf(), shown) << "left " << i;
        }
        const auto index = static_cast<size_t>(c.index);
        // A hand's holder is switched on even when it holds nothing, so the weapon itself is
        // recognised by the holder's children. At index 0 both holders are active and empty.
        EXPECT_EQ(character.listWeaponRight[index]->childCount() > 0, c.rightCarries);
        EXPECT_EQ(character.listWeaponLeft[index]->childCount() > 0, c.leftCarries);
        // Indices 0 to 3 fight hand to hand and those from 4 on shoot.
        EXPECT_EQ(character.isShooter, c.index >= 4);
    }

    // Despite its name the event hides only the weapons: the body stays visible.
    Post(EventID::OnTurnOffAllSkin);
    EXPECT_TRUE(character.arSkin[2]->activeSelf());
    EXPECT_FALSE(character.listWeaponRight[2]->gameObject().activeSelf());
    EXPECT_FALSE(character.listWeaponLeft[2]->gameObject().activeSelf());
}

TEST_F(CharacterTest, CreationFlushesThePoolAndStiffensTheRagdoll) {
    engine::GameObject& stray = Template("stray");
    // Puts one copy into the pool, so that there is something for the flush to remove.
    SCR_Pool::GetFreeObject(&stray);
    engine::GameObject& owner = engine::GameObject::Create("Fighter");
    // Kept inactive while the limbs are attached. Switching it on afterwards runs the character's
    // set-up with both bodies already there to be found.
    owner.SetActive(false);
    CharacterController& character = content::BuildCharacterModel(owner.transform());
    engine::GameObject& arm = engine::GameObject::Create("Arm", &character.transform());
    arm.AddComponent<engine::CapsuleCollider>();
    arm.AddComponent<engine::Rigidbody>();
    // Hung under the arm and given a box instead of a capsule, so the search must go deeper than
    // direct children and handle both shapes.
    engine::GameObject& leg = engine::GameObject::Create("Leg", &arm.transform());
    leg.AddComponent<engine::BoxCollider>();
    leg.AddComponent<engine::Rigidbody>();
    owner.SetActive(true);

    EXPECT_TRUE(SCR_Pool::GetObjectList(&stray).empty());
    ASSERT_EQ(character.allRig.size(), 2u);
    for (const auto& body : character.allRig) EXPECT_TRUE(body->isKinematic());
    EXPECT_TRUE(arm.GetComponent<engine::CapsuleCollider>()->isTrigger());
    EXPECT_TRUE(leg.GetComponent<engine::BoxCollider>()->isTrigger());
    EXPECT_EQ(character.anim.Get(), character.GetComponent<engine::Animator>());
}

TEST_F(CharacterTest, ListensOnlyWhileEnabled) {
    // Set before the first step so that the body starts with weapon 1, which the check near the
    // end expects to be still showing.
    Hero().currentCharID = 1;
    CharacterController& character = Character();
    Step();

    Post(EventID::OnChangeDistanceHitbox);
    EXPECT_FLOAT_EQ(character.distanceHitbox, 2.2f);
    Post(EventID::OnDefeat);
    EXPECT_EQ(State(character), "defeat");
    Post(EventID::OnAttackBoss);
    EXPECT_EQ(State(character), "boss_melee");
    Post(EventID::OnVictory);
    Step();
    EXPECT_EQ(State(character), "victory");
    // The celebration holds: this event does not replace the victory state.
    Post(EventID::OnIncreaseAnim);
    EXPECT_EQ(State(character), "victory");
    Post(EventID::OnShowFxUp);  // no effect set: nothing to play, nothing logged as a fault

    character.SetEnabled(false);
    // A marker that differs from the 2.2 the event would write, so a listener that was still
    // attached would show.
    character.distanceHitbox = 5.0f;
    for (EventID id : {EventID::OnChangeDistanceHitbox, EventID::OnDefeat, EventID::OnAttackBoss,
                       EventID::OnLoadSkin, EventID::OnCharRun, EventID::OnTurnOffAllSkin}) {
        Post(id);
    }
    EXPECT_FLOAT_EQ(character.distanceHitbox, 5.0f);
    EXPECT_EQ(State(character), "victory");
    // The last event in the list would have hidden this weapon had it been heard.
    EXPECT_TRUE(character.listWeaponRight[1]->gameObject().activeSelf());

    // Enabled again, it listens once more.
    character.SetEnabled(true);
    Post(EventID::OnDefeat);
    EXPECT_EQ(State(character), "defeat");
}

TEST_F(CharacterTest, RangedIndexFiresAtItsIntervalUntilTheCelebration) {
    CharacterController& character = Character();
    Step();
    // Loading a ranged skin fires at once, so the first arrow exists before any step.
    ShowIndex(5);
    EXPECT_EQ(State(character), "run_crossbow");
    EXPECT_EQ(ActiveProjectiles("Prefabs/3D/Shoot/Arrow").size(), 1u);
    EXPECT_TRUE(character.fx_shoot->isPlaying());

    // Changing the index replaces the crossbow's shooting routine with the rifle's, which again
    // fires immediately.
    ShowIndex(8);
    EXPECT_EQ(State(character), "run_rifle");
    StepSeconds(0.5f);  // shots at 0, 0.2 and 0.4 s
    EXPECT_EQ(ActiveProjectiles("Prefabs/3D/Shoot/Bullet3").size(), 3u);
    // The arrow's switch-off was stopped with the crossbow's routine, so the arrow was put away at once
    // rather than left flying for ever.
    EXPECT_TRUE(ActiveProjectiles("Prefabs/3D/Shoot/Arrow").empty());

    const glm::vec3 muzzle = character.tfBullet->position();
    for (engine::GameObject* shot : ActiveProjectiles("Prefabs/3D/Shoot/Bullet3"))
        EXPECT_NEAR(shot->transform().position().x, muzzle.x, 1e-4f);

    // Ends the firing. A shot fired late in the 2.1 s that follow would still be active at the
    // end, so an empty list shows both that the old shots were put away and that no new one came.
    Hero().isCelebrate = true;
    StepSeconds(2.1f);
    EXPECT_TRUE(ActiveProjectiles("Prefabs/3D/Shoot/Bullet3").empty());
}

TEST_F(CharacterTest, TwinPistolsFireAPairThatLivesTwoSeconds) {
    CharacterController& character = Character();
    Step();
    ShowIndex(7);
    EXPECT_EQ(State(character), "run_dual_piston");
    // Both pistols fire from the same call, and the pool lists copies in the order they were made,
    // so the first entry is the shot on the lower x side.
    const auto pair = ActiveProjectiles("Prefabs/3D/Shoot/Bullet2");
    ASSERT_EQ(pair.size(), 2u);
    const float muzzle = character.tfBullet->position().x;
    // The offsets from the muzzle are not symmetric: -0.2 for the first shot and +0.1 for the
    // second.
    EXPECT_NEAR(pair[0]->transform().position().x, muzzle - 0.2f, 1e-4f);
    EXPECT_NEAR(pair[1]->transform().position().x, muzzle + 0.1f, 1e-4f);

    Hero().isCelebrate = true;  // the shot already fired is the last one
    // The two checks close in on the lifetime: at 1.9 s both shots are still active, at 2.1 s
    // neither is.
    StepSeconds(1.9f);
    EXPECT_EQ(ActiveProjectiles("Prefabs/3D/Shoot/Bullet2").size(), 2u);
    StepSeconds(0.2f);
    EXPECT_TRUE(ActiveProjectiles("Prefabs/3D/Shoot/Bullet2").empty());
}

TEST_F(CharacterTest, BackToHandToHandFiresNoMoreAndRuns) {
    CharacterController& character = Character();
    Step();
    ShowIndex(6);
    EXPECT_EQ(State(character), "run_musket");
    // Raised only while the event is posted, so that the skin change happens in a started run, and
    // lowered again before time passes.
    Hero().isStart = true;
    ShowIndex(2);
    Hero().isStart = false;
    EXPECT_FALSE(character.isShooter);
    EXPECT_EQ(State(character), "run");
    StepSeconds(1.0f);
    auto* musket = engine::Resources::Current().Load<engine::GameObject>("Prefabs/3D/Shoot/Bullet1");
    EXPECT_EQ(SCR_Pool::GetObjectList(musket).size(), 1u);
}

TEST_F(CharacterTest, StopAllCoroutinesEndsTheShooting) {
    Character();
    Step();
    // Index 9 fires its laser immediately, so one shot is already in flight when the routines are
    // stopped.
    ShowIndex(9);
    Post(EventID::OnStopAllCoroutines);
    StepSeconds(1.0f);
    auto* laser = engine::Resources::Current().Load<engine::GameObject>("Prefabs/3D/Shoot/Laser1");
    EXPECT_EQ(SCR_Pool::GetObjectList(laser).size(), 1u) << "no further shot";
    // Its switch-off routine was cut short, so the projectile in flight is put away at once rather than
    // flying on for ever.
    EXPECT_TRUE(ActiveProjectiles("Prefabs/3D/Shoot/Laser1").empty());
}

TEST_F(CharacterTest, RangedRayReachesFiveUnitsThenTwoPointTwo) {
    Hero().currentCharID = 4;
    CharacterController& character = Character();
    // The near face is at 4.9, just inside the initial reach of 5.
    EnemyController& far = EnemyAhead(character, 4.9f);
    Step(2);
    EXPECT_TRUE(character.isShooter);
    // A ranged body knocks the enemy down as soon as its ray meets it, with no strike clip in
    // between.
    EXPECT_TRUE(far.isKnockout);

    // Shortens the reach to 2.2, which leaves the next enemy at 4.9 out of range.
    Post(EventID::OnChangeDistanceHitbox);
    EnemyController& next = EnemyAhead(character, 4.9f);
    Step(3);
    EXPECT_FALSE(next.isKnockout);
    // The centre moves to 2.3, so the near face is at 2.3 - 0.3 = 2.0 and inside the reach of 2.2,
    // although the centre is not.
    next.transform().SetPosition(character.transform().position() + glm::vec3(0.0f, 0.5f, 2.3f));
    Step(3);
    EXPECT_TRUE(next.isKnockout);
}

TEST_F(CharacterTest, ContactPlaysTheStrikeAndTheClipKnocksTheEnemyDown) {
    struct Case {
        int index;
        const char* strike;
        float impulseX;  // a spear throws the enemy like a shot; fists swing it sideways
    };
    for (Case c : {Case{0, "hit_run", -10.0f}, Case{3, "run_spear", 0.0f}}) {
        SCOPED_TRACE(c.index);
        // Written before the character's first step, which loads the skin and with it the kind of
        // strike.
        Hero().currentCharID = c.index;
        CharacterController& character = Character();
        // Clips call this operation by name, so it must cope with having no enemy yet.
        character.CallByName("OnEnemyKnockout");  // before any contact: nothing to knock down
        Step();
        EnemyController& enemy = EnemyAhead(character, 1.5f);
        Step(2);
        // Contact alone only starts the strike. The enemy stays up until the clip reaches its hit.
        EXPECT_EQ(State(character), c.strike);
        EXPECT_FALSE(enemy.isKnockout);
        StepSeconds(0.3f);  // the clip's strike calls OnEnemyKnockout
        ASSERT_TRUE(enemy.isKnockout);
        // Velocity times mass gives back the impulse, because the body was at rest before the hit.
        // Only x is compared, as that is where the two strikes differ.
        const glm::vec3 v = enemy.allRig[0]->velocity() * enemy.allRig[0]->mass();
        EXPECT_NEAR(v.x, c.impulseX, 0.05f);
    }
}

TEST_F(CharacterTest, BossBodyCastsNoRaysAndIgnoresMeleeAndReach) {
    Hero().currentCharID = 1;
    CharacterController& boss = Character(true);
    // One unit is within both the long and the short reach, so a ray would surely find this enemy.
    EnemyController& enemy = EnemyAhead(boss, 1.0f);
    Step(3);
    EXPECT_FALSE(enemy.isKnockout);
    EXPECT_EQ(State(boss), "run");
    Post(EventID::OnCharAttackMelee);
    Post(EventID::OnChangeDistanceHitbox);
    Step();
    EXPECT_EQ(State(boss), "run");
    // Still the initial reach: the event that shortens it to 2.2 is ignored by a boss.
    EXPECT_FLOAT_EQ(boss.distanceHitbox, 5.0f);
}

TEST_F(CharacterTest, AttackBossPlaysTheFightStateOfTheIndex) {
    CharacterController& character = Character();
    Step();
    struct Case {
        int index;
        const char* state;
    };
    for (Case c :
         {Case{2, "boss_melee"}, Case{3, "boss_spear"}, Case{4, "boss_bow"}, Case{5, "boss_riffle"},
          Case{6, "boss_riffle"}, Case{7, "boss_piston"}, Case{10, "boss_riffle"}, Case{11, "defeat"}}) {
        SCOPED_TRACE(c.index);
        // Resets the state before each case. Without it index 6 would pass on the state left by
        // index 5, and for index 11 the surviving "defeat" is what shows that no attack was
        // played.
        Post(EventID::OnDefeat);
        // No skin is loaded here: the index is read when the attack event arrives.
        Hero().currentCharID = c.index;
        Post(EventID::OnAttackBoss);
        EXPECT_EQ(State(character), c.state);
    }

    // A boss body takes its index from its fighter, not from the runner.
    Hero().currentCharID = 0;
    CharacterController& boss = Character(true);
    // The fighter is now the boss's, since that character was made last.
    fighter->fighterID = 7;
    Step();
    Post(EventID::OnAttackBoss);
    EXPECT_EQ(State(boss), "boss_piston");
    // The one event reached both bodies: the boss used its fighter's 7 and the other the hero's 0.
    EXPECT_EQ(State(character), "boss_melee");
}

TEST_F(CharacterTest, FightClipsCallTheEffectOperationsByName) {
    Hero().currentCharID = 3;
    CharacterController& character = Character();
    Step();
    // The last-hit check is observed through its debug message, so capturing has to begin before
    // the clip plays.
    engine::testing::LogCapture captured{spdlog::level::debug};
    Post(EventID::OnAttackBoss);
    ASSERT_EQ(State(character), "boss_spear");
    StepSeconds(0.7f);
    EXPECT_TRUE(character.fx_slash->isPlaying());
    EXPECT_TRUE(character.fx_spear_hit->isPlaying());
    // The fixture created this object inactive, so only the clip's call can have switched it on.
    EXPECT_TRUE(character.fx_hitted->gameObject().activeSelf());
    EXPECT_NE(captured.Text().find("CheckLastHit"), std::string::npos);

    // The names are plain strings looked up at run time, so a renamed operation would still
    // compile and would fail only here.
    for (const char* name : {"OnEnemyKnockout", "OnCheckLastHit", "OnShowFxHitted", "OnShowSpearFX",
                             "OnFightingBoss", "OnLoadWeapon"})
        EXPECT_NE(character.FindOperation(name), nullptr) << name;
}

TEST_F(CharacterTest, BossWearsItsOwnIndexAndPlaysNothingForTen) {
    Hero().currentCharID = 2;
    CharacterController& boss = Character(true);
    // Set before the first step, and different from the hero's 2, so the skin on show tells which
    // index was used.
    fighter->fighterID = 7;
    Step();
    EXPECT_TRUE(boss.arSkin[7]->activeSelf());
    EXPECT_TRUE(boss.listWeaponRight[7]->gameObject().activeSelf());
    // The boss hears this event as well, but it must not take the hero's new index.
    ShowIndex(3);
    EXPECT_TRUE(boss.arSkin[7]->activeSelf()) << "the hero's skin change leaves the boss as it is";
    EXPECT_FALSE(boss.arSkin[3]->activeSelf());

    // The state must stay "run", the one the boss was already in.
    fighter->fighterID = 10;
    Post(EventID::OnAttackBoss);
    EXPECT_EQ(State(boss), "run") << "index 10 has no fight attack on a boss";
}

TEST_F(CharacterTest, BossFallsAsARagdollThrownUpAndAwayWhenItLoses) {
    CharacterController& boss = Character(true);
    // The shape and body sit on the boss itself and are added before the first step, after which
    // both must be held still: kinematic and trigger.
    auto& shape = boss.gameObject().AddComponent<engine::CapsuleCollider>(0.35f, 1.6f);
    auto& body = boss.gameObject().AddComponent<engine::Rigidbody>();
    body.SetMass(2.0f);
    Step();
    EXPECT_TRUE(body.isKinematic());
    EXPECT_TRUE(shape.isTrigger());
    Post(EventID::OnFightDefeat);
    // With the animator left on, the clip would go on posing the body against the physics.
    EXPECT_FALSE(boss.anim->enabled());
    EXPECT_FALSE(body.isKinematic());
    EXPECT_FALSE(shape.isTrigger());
    // With a mass of 2 the impulses of 15 and 10 mean 7.5 units per second upwards and 5 along z.
    // No step runs between the event and this reading, so gravity has not yet changed them.
    const glm::vec3 momentum = body.velocity() * body.mass();
    EXPECT_NEAR(momentum.y, 15.0f, 0.05f);
    EXPECT_NEAR(momentum.z, 10.0f, 0.05f);
}

}  // namespace
}  // namespace game::testing
