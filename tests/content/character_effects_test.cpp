/*
 * Builds a character model with its particle effects and checks when each effect plays, stops and
 * flashes. The fixture makes the hero first, because the last test steers the shown era through
 * it; each test then builds its own character and steps the engine. Effects are set off in the two
 * ways the game uses, by events posted to the dispatcher and by methods called by name, and are
 * judged by their particle counts and playing state. The list of member pointers lets one loop
 * check the wanted effect and the silence of the others.
 */
#include "content/character_effects.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>
#include <glm/vec4.hpp>
#include <string>

#include "content/characters.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/fx/particle_system.h"
#include "game/combat/character_controller.h"
#include "game/combat/combat_fixture.h"
#include "game/core/event_dispatcher.h"

namespace game::testing {
namespace {

using Field = engine::Ref<engine::ParticleSystem> CharacterController::*;

// An effect left out of this list is not checked by the loops below, so a new one on the character
// has to be added here too.
constexpr Field kFields[] = {&CharacterController::fx_transform_up_char,
                             &CharacterController::fx_transform_down_char,
                             &CharacterController::fx_slash,
                             &CharacterController::fx_hitted,
                             &CharacterController::fx_spear_hit,
                             &CharacterController::fx_shoot};

// A character model from the content's builder with its effects, on an object of its own.
class CharacterEffectsTest : public CombatTest {
protected:
    // The bullet template is an empty object, as these tests look at the flash at the muzzle and
    // not at what flies from it.
    CharacterEffectsTest() {
        Hero();
        RegisterTemplate("Prefabs/3D/Shoot/Bullet3", [](engine::GameObject&) {});
    }

    CharacterController& Character() {
        engine::GameObject& owner = engine::GameObject::Create("Fighter");
        CharacterController& character = content::BuildCharacterModel(owner.transform());
        content::AddCharacterEffects(character);
        return character;
    }

    // The field must be set; the first test asserts that for each field before it comes here.
    static engine::ParticleSystem& Fx(const CharacterController& character, Field field) {
        return *(character.*field);
    }

    static void Post(EventID id) { EventDispatcher::Instance()->PostEvent(id); }
};

TEST_F(CharacterEffectsTest, EveryEffectIsSetUnderTheCharacterAndWaits) {
    CharacterController& character = Character();
    // Thirty steps give an effect that wrongly starts by itself time to show before it is expected
    // to be stopped.
    Step(30);
    for (Field field : kFields) {
        ASSERT_TRUE(character.*field);
        const engine::ParticleSystem& fx = Fx(character, field);
        SCOPED_TRACE(fx.gameObject().name());
        EXPECT_TRUE(fx.transform().IsChildOf(character.transform()));
        EXPECT_TRUE(fx.isStopped());
        EXPECT_GT(fx.settings.maxParticles, 0);
        EXPECT_LE(fx.settings.maxParticles, 100);
    }
    EXPECT_FALSE(character.fx_hitted->gameObject().activeSelf());
    EXPECT_EQ(character.fx_shoot->transform().parent(), character.tfBullet.Get());
    EXPECT_LT(glm::distance(character.fx_shoot->transform().position(), character.tfBullet->position()),
              1e-5f);

    // A second call, as when the scene or the model builder already added them, adds no second set.
    const size_t children = character.transform().childCount();
    // The flash hangs under the muzzle and not directly under the character, so a duplicate of it
    // would show only in this second count.
    const size_t atMuzzle = character.tfBullet->childCount();
    content::AddCharacterEffects(character);
    EXPECT_EQ(character.transform().childCount(), children);
    EXPECT_EQ(character.tfBullet->childCount(), atMuzzle);
}

TEST_F(CharacterEffectsTest, EachEventAndClipOperationPlaysItsOwnEffect) {
    CharacterController& character = Character();
    Step();
    struct Case {
        const char* trigger;
        bool isEvent;
        EventID event;
        Field plays;
    };
    // For the cases called by name the event is a mere filler and is never posted.
    for (const Case& c :
         {Case{"OnShowFxUp", true, EventID::OnShowFxUp, &CharacterController::fx_transform_up_char},
          Case{"OnShowFxDown", true, EventID::OnShowFxDown, &CharacterController::fx_transform_down_char},
          Case{"OnFightingBoss", false, {}, &CharacterController::fx_slash},
          Case{"OnShowSpearFX", false, {}, &CharacterController::fx_spear_hit},
          Case{"OnShowFxHitted", false, {}, &CharacterController::fx_hitted}}) {
        SCOPED_TRACE(c.trigger);
        if (c.isEvent) {
            Post(c.event);
        } else {
            ASSERT_TRUE(character.CallByName(c.trigger));
        }
        Step(2);
        for (Field field : kFields) {
            const engine::ParticleSystem& fx = Fx(character, field);
            // The comparison checks both directions at once: the triggered effect must have
            // particles, and the other five must have none.
            EXPECT_EQ(fx.particleCount() > 0, field == c.plays) << fx.gameObject().name();
        }
        StepSeconds(1.5f);
        // The hit sparks repeat for as long as their object is on, so they are switched off by
        // hand; the others have to run out within the 1.5 s.
        character.fx_hitted->gameObject().SetActive(false);
        for (Field field : kFields)
            EXPECT_TRUE(Fx(character, field).isStopped()) << "a one-shot ends by itself";
    }
}

TEST_F(CharacterEffectsTest, HitSparksKeepBurstingWhileOnAndStopWhenSwitchedOff) {
    CharacterController& character = Character();
    Step();
    engine::ParticleSystem& sparks = *character.fx_hitted;
    int bursts = 0;
    size_t before = 0;
    ASSERT_TRUE(character.CallByName("OnShowFxHitted"));
    for (int frame = 0; frame < 120; ++frame) {
        Step();
        // A burst is seen as a rise in the particle count from one frame to the next. New
        // particles that only replace dying ones go unseen, which is one reason to expect a
        // minimum and not an exact number.
        if (sparks.particleCount() > before) ++bursts;
        before = sparks.particleCount();
        // Every blow calls it again; the running effect carries on.
        if (frame % 40 == 0) character.CallByName("OnShowFxHitted");
    }
    EXPECT_GE(bursts, 3);
    EXPECT_TRUE(sparks.isPlaying());

    // As when the boss falls: the sparks vanish at once and come back with the next switch-on.
    sparks.gameObject().SetActive(false);
    // No step lies between the switch-off and this check, so the stop must take effect at once.
    EXPECT_TRUE(sparks.isStopped());
    character.CallByName("OnShowFxHitted");
    Step();
    EXPECT_GT(sparks.particleCount(), 0u);
}

TEST_F(CharacterEffectsTest, EveryShotFlashesAtTheMuzzle) {
    CharacterController& character = Character();
    Step();
    // The index has to be set before the event is posted, so that whoever answers it finds the new
    // era.
    Hero().currentCharID = 8;  // a shot every 0.2 s
    Post(EventID::OnLoadSkin);
    engine::ParticleSystem& flash = *character.fx_shoot;
    // A flash may already be playing when the event returns. It counts as the first, and the four
    // timed shots bring the total to 5.
    int flashes = flash.isPlaying() ? 1 : 0;
    bool wasPlaying = flash.isPlaying();
    for (int frame = 0; frame < 54; ++frame) {  // 0.9 s: shots at 0.2, 0.4, 0.6 and 0.8 s
        Step();
        // Only the change from stopped to playing counts, so each flash must end before the next
        // shot, 0.2 s later, or two would be counted as one.
        if (flash.isPlaying() && !wasPlaying) ++flashes;
        wasPlaying = flash.isPlaying();
        // Particle positions are in the effect's simulation space and have to be brought into the
        // world before they can be compared with the muzzle.
        const glm::mat4 toWorld = flash.simulationToWorld();
        for (const engine::Particle& particle : flash.particles()) {
            const glm::vec3 at(toWorld * glm::vec4(particle.position, 1.0f));
            EXPECT_LT(glm::distance(at, character.tfBullet->position()), 0.4f);
        }
    }
    EXPECT_EQ(flashes, 5);
}

}  // namespace
}  // namespace game::testing
