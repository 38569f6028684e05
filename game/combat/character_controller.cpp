/*
 * Drives one fighter body from three sides: game events arrive through RegisterAll, animation
 * clips call back through NamedOperations, and Update casts a ray ahead to find enemies. A ranged
 * body knocks out the enemy its ray meets, while a chain of coroutines fires projectiles for show.
 * A melee body only starts its strike and stores the collider in colEnemy, and the clip lands the
 * blow later. GatherBody must run before a skin is shown, because it fills the weapon lists.
 */
#include "game/combat/character_controller.h"

#include <array>
#include <glm/vec3.hpp>

#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/resources.h"
#include "engine/fx/particle_system.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/capsule_collider.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics.h"
#include "engine/physics/raycast_hit.h"
#include "engine/physics/rigidbody.h"
#include "game/combat/enemy_controller.h"
#include "game/combat/fighter_controller.h"
#include "game/core/event_dispatcher.h"
#include "game/core/event_id.h"
#include "game/core/scr_pool.h"
#include "game/run/player_controller.h"
#include "game/ui/sound_controller.h"

namespace game {

namespace {

constexpr float kMeleeReach = 2.2f;
constexpr float kShootReach = 5.0f;
constexpr float kProjectileLife = 2.0f;

// The enemy a knock-down ray met, if it is one still standing.
EnemyController* StandingEnemy(const engine::RaycastHit& hit) {
    engine::GameObject* object = hit.gameObject();
    // The tag is read on the object that was hit, but the controller may sit higher up, so a child
    // collider still leads to its enemy.
    if (object == nullptr || !object->CompareTag("Enemy")) return nullptr;
    EnemyController* enemy = object->GetComponentInParent<EnemyController>();
    return enemy != nullptr && !enemy->isKnockout ? enemy : nullptr;
}

void PlayFx(const engine::Ref<engine::ParticleSystem>& fx) {
    if (fx) fx->Play();
}

}  // namespace

CharacterController::ShotStyle CharacterController::ShotStyleFor(int charID) {
    switch (charID) {
        case 4:
            return {"run_bow", 0.35f};
        case 5:
            return {"run_crossbow", 0.35f};
        case 6:
            return {"run_musket", 0.3f};
        case 7:
            return {"run_dual_piston", 0.3f};
        case 8:
        case 9:
        case 10:
        case 11:
            return {"run_rifle", 0.2f};
        default:
            return {"", 0.3f};
    }
}

std::string_view CharacterController::ProjectilePathFor(int charID) {
    switch (charID) {
        case 4:
        case 5:
            return "Prefabs/3D/Shoot/Arrow";
        case 6:
            return "Prefabs/3D/Shoot/Bullet1";
        case 7:
            return "Prefabs/3D/Shoot/Bullet2";
        case 8:
            return "Prefabs/3D/Shoot/Bullet3";
        case 9:
            return "Prefabs/3D/Shoot/Laser1";
        case 10:
            return "Prefabs/3D/Shoot/Laser2";
        default:
            return "";
    }
}

std::string_view CharacterController::FightAttackStateFor(int charID) {
    if (charID >= 0 && charID <= 2) return "boss_melee";
    switch (charID) {
        case 3:
            return "boss_spear";
        case 4:
            return "boss_bow";
        case 7:
            return "boss_piston";
        case 5:
        case 6:
        case 8:
        case 9:
        case 10:
            return "boss_riffle";
        default:
            return "";
    }
}

void CharacterController::Awake() {
    SCR_Pool::Flush();
    GatherBody();
}

// Can run more than once, as on a boss, whose Start calls it after the inherited Awake: each list
// is cleared before it is filled.
void CharacterController::GatherBody() {
    anim = GetComponent<engine::Animator>();
    for (auto [parent, list] :
         {std::pair{&weaponsRight, &listWeaponRight}, std::pair{&weaponsLeft, &listWeaponLeft}}) {
        list->clear();
        if (!*parent) continue;
        // Child order is the character index: child 3 becomes entry 3, which ShowSkinAndWeapons
        // looks up for index 3. Reordering the children in the scene swaps the weapons.
        for (size_t i = 0; i < (*parent)->childCount(); ++i) list->emplace_back((*parent)->GetChild(i));
    }
    allRig.clear();
    for (engine::Rigidbody* body : gameObject().GetComponentsInChildren<engine::Rigidbody>(true)) {
        // Kinematic bodies ignore forces, and as triggers their colliders block nothing.
        // BossController::OnBossDefeat undoes both on the same allRig.
        body->SetIsKinematic(true);
        if (auto* box = body->GetComponent<engine::BoxCollider>()) box->SetIsTrigger(true);
        if (auto* capsule = body->GetComponent<engine::CapsuleCollider>()) capsule->SetIsTrigger(true);
        allRig.emplace_back(body);
    }
}

void CharacterController::OnEnable() {
    RegisterAll(true);
    if (PlayerController::Instance && PlayerController::Instance->currentCharID >= 4) {
        isShooter = true;
        ShootBullet();
    }
}

void CharacterController::Update() {
    if (isBoss) return;
    const glm::vec3 origin = transform().position() + glm::vec3(0.0f, 1.0f, 0.0f);
    engine::RaycastHit hit;
    if (isShooter) {
        if (!engine::Physics::Raycast(origin, transform().forward(), hit, distanceHitbox)) return;
        // Knockout marks the enemy, so StandingEnemy turns it down on the next frame and its coin
        // is shown once.
        if (EnemyController* enemy = StandingEnemy(hit)) enemy->Knockout(true);
        return;
    }
    if (!engine::Physics::Raycast(origin, transform().forward(), hit, kMeleeReach)) return;
    if (StandingEnemy(hit) == nullptr) return;
    // The ray meets the enemy on every frame of the approach: restarting the strike each time would never let
    // the clip reach its blow.
    const std::string_view strike = CurrentCharID() == 3 ? "run_spear" : "hit_run";
    if (anim && !anim->IsInState(strike)) anim->Play(strike);
    // Refreshed on each frame that meets a standing enemy, even in mid-strike, so the blow in
    // OnEnemyKnockout falls on the last one met.
    colEnemy = hit.collider;
}

void CharacterController::OnDisable() {
    StopAllCoroutines();
    SwitchOffProjectiles();
    RegisterAll(false);
}

std::span<const engine::NamedOperation> CharacterController::NamedOperations() const {
    // Static, so the returned span still points at live storage after the call. The strings must
    // match the names used in the animation clips.
    static constexpr std::array kOperations = {
        engine::Named<&CharacterController::OnEnemyKnockout>("OnEnemyKnockout"),
        engine::Named<&CharacterController::OnCheckLastHit>("OnCheckLastHit"),
        engine::Named<&CharacterController::OnShowFxHitted>("OnShowFxHitted"),
        engine::Named<&CharacterController::OnShowSpearFX>("OnShowSpearFX"),
        engine::Named<&CharacterController::OnFightingBoss>("OnFightingBoss"),
        engine::Named<&CharacterController::OnLoadWeapon>("OnLoadWeapon"),
    };
    return kOperations;
}

// From index 4 up, ShootBullet picks the running animation and restarts the firing. Below 4,
// projectiles already in the air keep their timers and go off on their own.
void CharacterController::OnLoadSkin(const EventParam& /*param*/) {
    const int i = CurrentCharID();
    ShowSkinAndWeapons(i);
    if (i >= 4) {
        isShooter = true;
        ShootBullet();
        return;
    }
    // A shooting routine still running ends by itself at its next step, now that isShooter is false.
    isShooter = false;
    if (PlayerController::Instance && PlayerController::Instance->isStart) Play("run");
}

void CharacterController::OnRun(const EventParam& /*param*/) {
    if (CurrentCharID() == 3) {
        Play("run_spear_no_attack");
    } else {
        SetTrigger("run");
    }
}

void CharacterController::OnAttackMelee(const EventParam& /*param*/) {
    if (!isBoss) SetTrigger("attack_melee");
}

void CharacterController::OnIncreaseAnim(const EventParam& /*param*/) {}

void CharacterController::OnVictory(const EventParam& /*param*/) {
    SetTrigger("victory");
}

// A boss body fights with the index of its parent's fighter, a hero with the player's.
// BossController listens with its own OnBossAttack instead.
void CharacterController::OnAttackBoss(const EventParam& /*param*/) {
    int index = CurrentCharID();
    if (isBoss) {
        FighterController* fighter = ParentFighter("OnAttackBoss");
        if (fighter == nullptr) return;
        index = fighter->fighterID;
        engine::Debug::LogDebug("{}", index);
    }
    const std::string_view state = FightAttackStateFor(index);
    if (!state.empty()) Play(state);
}

void CharacterController::OnShowFxUp(const EventParam& /*param*/) {
    PlayFx(fx_transform_up_char);
}

void CharacterController::OnShowFxDown(const EventParam& /*param*/) {
    PlayFx(fx_transform_down_char);
}

void CharacterController::OnDefeat(const EventParam& /*param*/) {
    Play("defeat");
}

// Shortens a shooter's ray from 5.0 to 2.2. The next ShootBullet, such as after a skin change,
// puts 5.0 back.
void CharacterController::OnChangeDistanceHitbox(const EventParam& /*param*/) {
    if (!isBoss) distanceHitbox = kMeleeReach;
}

// Hides the weapons alone: the body model in arSkin stays as it is.
void CharacterController::OnTurnOffAllSkin(const EventParam& /*param*/) {
    for (auto* list : {&listWeaponRight, &listWeaponLeft}) {
        for (const auto& weapon : *list) {
            if (weapon) weapon->gameObject().SetActive(false);
        }
    }
}

void CharacterController::OnStopAllCoroutines(const EventParam& /*param*/) {
    StopAllCoroutines();
    SwitchOffProjectiles();
    // Posted as one side of the fight falls: the blows end at once on both sides, the opponent's sparks
    // with them, and a side still standing cheers instead of striking the fallen.
    if (fx_hitted) fx_hitted->gameObject().SetActive(false);
    const engine::Transform* parent = transform().parent();
    const auto* fighter = parent ? parent->gameObject().GetComponent<FighterController>() : nullptr;
    // A body with no fighter above it ends here without an error, and a side whose total is zero
    // does not cheer.
    if (fighter != nullptr && fighter->totalHP > 0.0f && fighter->currentHP > 0.0f) Play("victory");
}

// Runs when the strike clip reaches its blow, after Update stored colEnemy. By then another body
// may have felled the enemy, so isKnockout is tested again; otherwise the coin and the throw would
// come twice.
void CharacterController::OnEnemyKnockout() {
    if (!colEnemy) return;
    EnemyController* enemy = colEnemy->gameObject().GetComponentInParent<EnemyController>();
    if (enemy == nullptr || enemy->isKnockout) return;
    if (SoundController::Instance)
        SoundController::Instance->PlaySoundByClip(SoundController::Instance->sound_melee);
    // Index 3 passes true, as a shot does, and the enemy is thrown by (0, 5, 5). Other blows pass
    // false and use its dirFly, set to (-10, 5, 5) at its start, which adds a sideways push.
    enemy->Knockout(CurrentCharID() == 3);
}

void CharacterController::OnCheckLastHit() {
    engine::Debug::LogDebug("CheckLastHit");
    if (FighterController* fighter = ParentFighter("OnCheckLastHit")) fighter->CheckLastHit();
}

void CharacterController::OnShowFxHitted() {
    if (fx_hitted && !fx_hitted->gameObject().activeSelf()) fx_hitted->gameObject().SetActive(true);
}

void CharacterController::OnShowSpearFX() {
    PlayFx(fx_spear_hit);
}

void CharacterController::OnFightingBoss() {
    PlayFx(fx_slash);
}

void CharacterController::OnLoadWeapon() {}

void CharacterController::ShootBullet() {
    if (!isShooter) return;
    distanceHitbox = kShootReach;
    const ShotStyle style = ShotStyleFor(CurrentCharID());
    if (!style.runState.empty()) Play(style.runState);
    // The old routines go before the new one starts: stopping afterwards would kill the fresh
    // loop, and not stopping would leave two loops firing at once.
    StopAllCoroutines();
    SwitchOffProjectiles();
    StartCoroutine(CoShootBullet(style.interval));
}

// Fires one shot, waits, then starts a new routine for the next: at 0.2 seconds, shots come at
// about 0, 0.2 and 0.4. The index is read again for each shot but the interval is handed on, so a
// new character needs ShootBullet to change the pace.
engine::Routine CharacterController::CoShootBullet(float timePerShoot) {
    const int i = CurrentCharID();
    const std::string_view path = ProjectilePathFor(i);
    engine::GameObject* prefab =
        path.empty() ? nullptr : engine::Resources::Current().Load<engine::GameObject>(path);
    // A missing template or muzzle costs only the projectile: the error is logged on each shot,
    // and the flash and the rhythm go on.
    if (prefab == nullptr) {
        engine::Debug::LogError(
            "CharacterController.CoShootBullet on '{}': no projectile template for index {}",
            gameObject().name(), i);
    } else if (!tfBullet) {
        engine::Debug::LogError("CharacterController.CoShootBullet on '{}': tfBullet is not set",
                                gameObject().name());
    } else {
        const glm::vec3 muzzle = tfBullet->position();
        engine::GameObject* first = SCR_Pool::GetFreeObject(prefab);
        first->SetActive(true);
        first->transform().SetPosition(muzzle);
        // Index 7 fires a pair, one shifted by -0.2 along x and one by +0.1: from a muzzle at x =
        // 1.0 they start at 0.8 and 1.1.
        if (i == 7) {
            first->transform().Translate(glm::vec3(-0.2f, 0.0f, 0.0f));
            engine::GameObject* second = SCR_Pool::GetFreeObject(prefab);
            second->SetActive(true);
            second->transform().SetPosition(muzzle + glm::vec3(0.1f, 0.0f, 0.0f));
            projectilesInFlight_.emplace_back(*second);
            StartCoroutine(CoDisableObject(engine::Ref<engine::GameObject>(second), kProjectileLife));
        }
        // Listed before its timer starts, so a stop at any later moment still finds it. With a
        // shot each 0.2 seconds and a life of 2.0, about ten are listed at a time.
        projectilesInFlight_.emplace_back(*first);
        StartCoroutine(CoDisableObject(engine::Ref<engine::GameObject>(first), kProjectileLife));
    }
    PlayFx(fx_shoot);
    co_await engine::WaitForSeconds{timePerShoot};
    // Tested after the wait, because the skin may have changed or the celebration begun meanwhile.
    // Once the chain ends here, only a fresh ShootBullet starts it again.
    if (isShooter && !(PlayerController::Instance && PlayerController::Instance->isCelebrate))
        StartCoroutine(CoShootBullet(timePerShoot));
}

engine::Routine CharacterController::CoDisableObject(engine::Ref<engine::GameObject> go, float delay) {
    co_await engine::WaitForSeconds{delay};
    if (go) go->SetActive(false);
    // Taken off the list so that a later SwitchOffProjectiles cannot switch off an object the pool
    // has since handed out again.
    std::erase(projectilesInFlight_, go);
}

void CharacterController::SwitchOffProjectiles() {
    // Their switch-off routines were just stopped: without this they would fly on for ever, lost to the pool.
    for (const auto& projectile : projectilesInFlight_) {
        if (projectile) projectile->SetActive(false);
    }
    projectilesInFlight_.clear();
}

// Each list goes dark before its one model is lit. A missing model is logged and does not stop the
// rest: index -1, which BossID gives when there is no fighter, hides them all and logs three
// errors.
void CharacterController::ShowSkinAndWeapons(int i) {
    const auto index = static_cast<size_t>(i);
    for (const auto& skin : arSkin) {
        if (skin) skin->SetActive(false);
    }
    if (i >= 0 && index < arSkin.size() && arSkin[index]) {
        arSkin[index]->SetActive(true);
    } else {
        engine::Debug::LogError("CharacterController.OnLoadSkin on '{}': arSkin has no model {}",
                                gameObject().name(), i);
    }
    for (auto* list : {&listWeaponRight, &listWeaponLeft}) {
        for (const auto& weapon : *list) {
            if (weapon) weapon->gameObject().SetActive(false);
        }
        if (i >= 0 && index < list->size() && (*list)[index]) {
            (*list)[index]->gameObject().SetActive(true);
        } else {
            engine::Debug::LogError("CharacterController.OnLoadSkin on '{}': {} has no weapon model {}",
                                    gameObject().name(),
                                    list == &listWeaponRight ? "weaponsRight" : "weaponsLeft", i);
        }
    }
}

FighterController* CharacterController::ParentFighter(const char* caller) const {
    const engine::Transform* parent = transform().parent();
    auto* fighter = parent ? parent->gameObject().GetComponent<FighterController>() : nullptr;
    if (fighter == nullptr) {
        engine::Debug::LogError("CharacterController.{} on '{}': no FighterController on the parent object",
                                caller, gameObject().name());
    }
    return fighter;
}

// Without a player the index falls back to 0, a melee character.
int CharacterController::CurrentCharID() const {
    return PlayerController::Instance ? PlayerController::Instance->currentCharID : 0;
}

void CharacterController::Play(std::string_view state) {
    if (anim) anim->Play(state);
}

void CharacterController::SetTrigger(std::string_view trigger) {
    if (anim) anim->SetTrigger(trigger);
}

// One table serves both directions, so each listener added on enable is removed on disable.
// BossController has a table of its own, so an event added here does not reach a boss.
void CharacterController::RegisterAll(bool add) {
    const EventDispatcherExtension::Subscription subscriptions[] = {
        {EventID::OnLoadSkin, EventListener::Of<&CharacterController::OnLoadSkin>(this)},
        {EventID::OnCharRun, EventListener::Of<&CharacterController::OnRun>(this)},
        {EventID::OnCharAttackMelee, EventListener::Of<&CharacterController::OnAttackMelee>(this)},
        {EventID::OnIncreaseAnim, EventListener::Of<&CharacterController::OnIncreaseAnim>(this)},
        {EventID::OnVictory, EventListener::Of<&CharacterController::OnVictory>(this)},
        {EventID::OnAttackBoss, EventListener::Of<&CharacterController::OnAttackBoss>(this)},
        {EventID::OnShowFxUp, EventListener::Of<&CharacterController::OnShowFxUp>(this)},
        {EventID::OnShowFxDown, EventListener::Of<&CharacterController::OnShowFxDown>(this)},
        {EventID::OnDefeat, EventListener::Of<&CharacterController::OnDefeat>(this)},
        {EventID::OnChangeDistanceHitbox,
         EventListener::Of<&CharacterController::OnChangeDistanceHitbox>(this)},
        {EventID::OnTurnOffAllSkin, EventListener::Of<&CharacterController::OnTurnOffAllSkin>(this)},
        {EventID::OnStopAllCoroutines, EventListener::Of<&CharacterController::OnStopAllCoroutines>(this)},
    };
    EventDispatcherExtension::Subscribe(*this, subscriptions, add);
}

}  // namespace game
