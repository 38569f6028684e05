/*
 * Turns the bare hero object into a playable one. DressHero hangs the model, the anchors and the
 * confetti under the hero, so they move with it, and then adds components to the hero itself that
 * point at those children and at labels of the interface. The interface must therefore exist
 * first, and its labels must live as long as the hero uses them.
 */
#include "content/game_scene_hero.h"

#include <glm/vec3.hpp>
#include <utility>

#include "content/characters.h"
#include "content/game_scene_interface.h"
#include "content/templates.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/ui/text.h"
#include "game/combat/fighter_controller.h"
#include "game/run/clamp_score.h"
#include "game/run/player_controller.h"
#include "game/run/track_geometry.h"

namespace content {

namespace {

// Scene tuning, as a designer would set it on the hero.
constexpr float kHeroSpeed = 6.0f;
constexpr float kHeroMaxDistance = 1.6f;

// The burst over the hero when a level is won.
engine::ParticleSystem& BuildConfetti(engine::Transform& hero) {
    engine::GameObject& confettiObject = engine::GameObject::Create("Confetti", &hero);
    confettiObject.transform().SetLocalPosition({0.0f, 3.0f, 1.5f});
    engine::ParticleSettings confetti;
    confetti.duration = 1.5f;
    confetti.loop = false;
    // Without this the confetti would burst as soon as the scene starts; it waits for whoever
    // holds the runner's fx_confetti.
    confetti.playOnAwake = false;
    confetti.startLifetime = 2.0f;
    confetti.startSpeed = 4.0f;
    confetti.startSize = 0.12f;
    confetti.gravityModifier = 0.4f;
    confetti.rateOverTime = 0.0f;
    // With a rate of zero these two bursts are the whole effect. The first 80 pieces live 2
    // seconds, so they are still in the air when 60 more come at 0.4 seconds: 140 together, which
    // fits under the limit of 160.
    confetti.bursts = {{0.0f, 80}, {0.4f, 60}};
    confetti.shape.angle = 40.0f;
    confetti.maxParticles = 160;
    auto& fxConfetti = confettiObject.AddComponent<engine::ParticleSystem>(std::move(confetti));
    // A pitch of -90 degrees turns the object's forward axis straight up, so the cone opens above
    // the hero instead of along the track.
    confettiObject.transform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    return fxConfetti;
}

// The hero's side of the boss fight.
void AddFighter(engine::GameObject& hero) {
    // Its damage numbers start well above this point, about at its head.
    engine::GameObject& numbers = engine::GameObject::Create("HpAnchor", &hero.transform());
    numbers.transform().SetLocalPosition({0.0f, 0.8f, 0.0f});
    hero.AddComponent<game::FighterController>().tfChar = &numbers.transform();
}

}  // namespace

void DressHero(engine::GameObject& hero, const GameInterface& interface) {
    hero.transform().SetPosition({0.0f, 0.0f, 0.0f});
    // Must come before the anchors and the confetti are created, or one of them would become child
    // 0 in place of the model.
    BuildCharacterModel(hero.transform());
    engine::GameObject& anchor = engine::GameObject::Create("ScoreAnchor", &hero.transform());
    anchor.transform().SetLocalPosition({0.0f, 1.85f, 0.0f});
    anchor.AddComponent<game::ClampScore>().goScore = &interface.score;
    engine::ParticleSystem& fxConfetti = BuildConfetti(hero.transform());

    auto& runner = hero.AddComponent<game::PlayerController>();
    runner.textScore = &interface.textScore;
    runner.textMultiplier = &interface.textMultiplier;
    runner.moveSpeed = kHeroSpeed;
    runner.MaxDistance = kHeroMaxDistance;
    runner.fx_confetti = &fxConfetti;
    // The effect is optional: if the template cannot be loaded, the runner keeps its default
    // pointer. What it gets otherwise is the loaded object's own particle system, not a copy made
    // here.
    if (auto* appear = engine::Resources::Current().Load<engine::GameObject>(kAppearFxTemplatePath)) {
        runner.fx_appear_more_char = appear->GetComponent<engine::ParticleSystem>();
    }
    AddFighter(hero);
    auto& body = hero.AddComponent<engine::Rigidbody>();
    // A kinematic body is moved by code and not by forces, so collisions and gravity cannot push
    // the hero off its course.
    body.SetIsKinematic(true);
    body.SetUseGravity(false);
    auto& trigger = hero.AddComponent<engine::CapsuleCollider>(game::kHeroRadius, 1.4f);
    // Half of the height 1.4, so the capsule reaches from the hero's origin on the ground up to
    // 1.4.
    trigger.SetCenter({0.0f, 0.7f, 0.0f});
    trigger.SetIsTrigger(true);
}

}  // namespace content
