#include "game/combat/boss_controller.h"

#include <glm/vec3.hpp>

#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/rigidbody.h"
#include "engine/tween/tweens.h"
#include "game/combat/fighter_controller.h"
#include "game/core/event_dispatcher.h"
#include "game/core/event_id.h"
#include "game/run/player_controller.h"

namespace game {

namespace {

// The boss is thrown up and away along +z.
constexpr glm::vec3 kDefeatImpulse{0.0f, 15.0f, 10.0f};
// And turned over backwards on the way: a body pushed through its middle alone would land on its feet.
constexpr glm::vec3 kDefeatSpin{-6.0f, 0.0f, 1.5f};
// The hero walks up to a fixed step in front of the boss's body, closer than a boss half again its size
// and their weapons leave room for: as the walk begins the boss leaps back onto ground where the two stay
// apart through every blow, still inside the fight camera's view.
constexpr float kLeapBack = 1.4f;
constexpr float kLeapHeight = 0.5f;
constexpr float kLeapSeconds = 0.45f;
constexpr auto kKeepSkin =
    static_cast<void (BossController::*)(const EventParam&)>(&BossController::OnLoadSkinBoss);

}  // namespace

void BossController::OnEnable() {
    // Replaces the character's listeners: a boss neither runs nor changes skin with the hero.
    RegisterBoss(true);
}

void BossController::Start() {
    GatherBody();
    OnLoadSkinBoss();
}

void BossController::Update() {
    // A boss casts no rays: it only waits for the hero's walk up to it, then leaves the per-frame list
    // through the base hook.
    const PlayerController* hero = PlayerController::Instance.Get();
    if (hero == nullptr || !hero->isEnding) return;
    engine::Transform& self = transform();
    engine::Tweens::Jump(self, self.position() - self.forward() * kLeapBack, kLeapHeight, 1, kLeapSeconds)
        .SetEase(engine::Ease::OutQuad);
    engine::Component::Update();
}

void BossController::OnDisable() {
    StopAllCoroutines();
    RegisterBoss(false);
}

void BossController::OnLoadSkinBoss() {
    ShowSkinAndWeapons(BossID());
}

void BossController::OnLoadSkinBoss(const EventParam& /*param*/) {}

void BossController::OnBossAttack(const EventParam& /*param*/) {
    const int k = BossID();
    engine::Debug::LogDebug("{}", k);
    // Unlike a hero's, index 10 has no fight attack of its own here.
    if (k == 10) return;
    const std::string_view state = FightAttackStateFor(k);
    if (!state.empty()) Play(state);
}

void BossController::OnBossDefeat(const EventParam& /*param*/) {
    if (anim) anim->SetEnabled(false);
    for (const auto& body : allRig) {
        if (!body) continue;
        body->SetIsKinematic(false);
        if (auto* box = body->GetComponent<engine::BoxCollider>()) box->SetIsTrigger(false);
        if (auto* capsule = body->GetComponent<engine::CapsuleCollider>()) capsule->SetIsTrigger(false);
        body->AddForce(kDefeatImpulse, engine::ForceMode::Impulse);
        body->SetAngularVelocity(body->transform().rotation() * kDefeatSpin);
    }
}

int BossController::BossID() const {
    const engine::Transform* parent = transform().parent();
    const auto* fighter = parent ? parent->gameObject().GetComponent<FighterController>() : nullptr;
    return fighter != nullptr ? fighter->fighterID : -1;
}

void BossController::RegisterBoss(bool add) {
    const EventDispatcherExtension::Subscription subscriptions[] = {
        {EventID::OnFightDefeat, EventListener::Of<&BossController::OnBossDefeat>(this)},
        {EventID::OnLoadSkin, EventListener::Of<kKeepSkin>(this)},
        {EventID::OnAttackBoss, EventListener::Of<&BossController::OnBossAttack>(this)},
        {EventID::OnStopAllCoroutines, EventListener::Of<&CharacterController::OnStopAllCoroutines>(this)},
    };
    EventDispatcherExtension::Subscribe(*this, subscriptions, add);
}

}  // namespace game
