#pragma once

#include <span>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/named_operation.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/core/transform.h"
#include "game/core/event_listener.h"

namespace game {

// One side of the boss fight: on the runner object for the hero, on the boss object for the boss. From
// half a second after the fight begins both sides strike once a second until one runs out of hit points;
// the loser's side then slows time, hands the view to the fight camera and asks for the popup.
class FighterController : public engine::Component {
public:
    // Set in the scene on the boss: its row of the character table and its skin index.
    int fighterID = 0;
    float totalHP = 0.0f;
    float dps = 0.0f;
    float currentHP = 0.0f;
    // This side's bar in the fight panel: child 0 trails, child 1 follows each blow at once.
    engine::Ref<engine::GameObject> hpBar;
    engine::Ref<FighterController> opponent;
    // Set in the scene: the body above which this side's damage numbers rise.
    engine::Ref<engine::Transform> tfChar;
    bool isBoss = false;

    void OnEnable() override;
    void OnDisable() override;

    std::span<const engine::NamedOperation> NamedOperations() const override;

    void OnBeginFighting(const EventParam& param = {});
    void AttackByTime();
    void OnBeHit(float damage);
    void OnDefeat();
    void CheckLastHit();

    engine::Routine CoAttackByTime(float delay);
    engine::Routine CoTimeScale(float delay);
    engine::Routine CoWaitCameraWin();

private:
    void RegisterAll(bool add);
    void ShowHealth();
    void ShowDamageNumber(float damage);
};

}  // namespace game
