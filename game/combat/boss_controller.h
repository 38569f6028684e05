#pragma once

#include "game/combat/character_controller.h"

namespace game {

// The boss's body: a character that always wears the skin of its own index (the fighterID of the boss
// object it stands under), never runs or shoots, leaps back to its fighting ground as the hero walks up,
// plays its fight attack when the fight starts, cheers when it wins and falls as a ragdoll when it loses.
class BossController : public CharacterController {
public:
    void OnEnable() override;
    void Start() override;
    void Update() override;
    void OnDisable() override;

    // Shows the skin and weapons of the boss's own index.
    void OnLoadSkinBoss();
    // The hero's skin changed: a boss keeps its own.
    void OnLoadSkinBoss(const EventParam& param);
    void OnBossAttack(const EventParam& param = {});
    void OnBossDefeat(const EventParam& param = {});

private:
    int BossID() const;
    void RegisterBoss(bool add);
};

}  // namespace game
