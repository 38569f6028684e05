#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/named_operation.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "game/core/event_listener.h"

namespace engine {
class Animator;
class Collider;
class ParticleSystem;
class Rigidbody;
}  // namespace engine

namespace game {

class FighterController;

// The animated body of a fighter: the running hero, the extra heroes of the triple item and, with isBoss
// set, the boss. Shows the skin and weapons of the hero's character index, knocks down enemies ahead of it
// and fires the ranged characters' projectiles, which are only a visual.
class CharacterController : public engine::Component {
public:
    engine::Ref<engine::Animator> anim;
    float distanceHitbox = 5.0f;
    // One body model per character index (set in the scene).
    std::vector<engine::Ref<engine::GameObject>> arSkin;
    bool isShooter = false;
    // Set in the scene: the muzzle, its flash, and the parents of one weapon model per index per hand.
    engine::Ref<engine::Transform> tfBullet;
    engine::Ref<engine::ParticleSystem> fx_shoot;
    engine::Ref<engine::Transform> weaponsRight;
    engine::Ref<engine::Transform> weaponsLeft;
    std::vector<engine::Ref<engine::Transform>> listWeaponRight;
    std::vector<engine::Ref<engine::Transform>> listWeaponLeft;
    std::vector<engine::Ref<engine::Rigidbody>> allRig;
    // Effects, set in the scene.
    engine::Ref<engine::ParticleSystem> fx_transform_up_char;
    engine::Ref<engine::ParticleSystem> fx_transform_down_char;
    engine::Ref<engine::ParticleSystem> fx_slash;
    engine::Ref<engine::ParticleSystem> fx_hitted;
    engine::Ref<engine::ParticleSystem> fx_spear_hit;
    bool isBoss = false;

private:
    engine::Ref<engine::Collider> colEnemy;
    // Fired projectiles still waiting for their switch-off.
    std::vector<engine::Ref<engine::GameObject>> projectilesInFlight_;

public:
    // Running state and shot interval of a ranged index; an empty state for an index outside 4 to 11.
    struct ShotStyle {
        std::string_view runState;
        float interval;
    };
    static ShotStyle ShotStyleFor(int charID);
    // Empty outside 4 to 10.
    static std::string_view ProjectilePathFor(int charID);
    // Empty outside 0 to 10.
    static std::string_view FightAttackStateFor(int charID);

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    std::span<const engine::NamedOperation> NamedOperations() const override;

    void OnLoadSkin(const EventParam& param = {});
    void OnRun(const EventParam& param = {});
    void OnAttackMelee(const EventParam& param = {});
    void OnIncreaseAnim(const EventParam& param = {});
    void OnVictory(const EventParam& param = {});
    void OnAttackBoss(const EventParam& param = {});
    void OnShowFxUp(const EventParam& param = {});
    void OnShowFxDown(const EventParam& param = {});
    void OnDefeat(const EventParam& param = {});
    void OnChangeDistanceHitbox(const EventParam& param = {});
    void OnTurnOffAllSkin(const EventParam& param = {});
    void OnStopAllCoroutines(const EventParam& param = {});

    // Called by name from the character's animation clips.
    void OnEnemyKnockout();
    void OnCheckLastHit();
    void OnShowFxHitted();
    void OnShowSpearFX();
    void OnFightingBoss();
    void OnLoadWeapon();

    void ShootBullet();
    engine::Routine CoShootBullet(float timePerShoot);
    engine::Routine CoDisableObject(engine::Ref<engine::GameObject> go, float delay);

protected:
    // Finds the animator, the weapon models and the ragdoll bodies, which stay kinematic triggers until a
    // knock-down.
    void GatherBody();
    // Shows body skin i and the weapon models of index i, every other one off.
    void ShowSkinAndWeapons(int i);
    void Play(std::string_view state);
    // The side of the fight this body belongs to: the FighterController on its parent object.
    FighterController* ParentFighter(const char* caller) const;

private:
    int CurrentCharID() const;
    void SwitchOffProjectiles();
    void SetTrigger(std::string_view trigger);
    void RegisterAll(bool add);
};

}  // namespace game
