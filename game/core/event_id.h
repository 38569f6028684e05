#pragma once

namespace game {

// The numbers of the game's events; the bus itself accepts any int.
enum EventID : int {
    OnLoadSkin = 99,
    OnCharRun = 100,
    OnCharAttackMelee = 101,
    OnIncreaseAnim = 102,
    OnVictory = 103,
    OnAttackBoss = 104,
    OnShowFxUp = 105,
    OnShowFxDown = 106,
    OnDefeat = 107,
    OnChangeDistanceHitbox = 110,
    OnFightBegin = 125,
    OnFightDefeat = 126,
    OnShowFxHitted = 127,
    OnTurnOffAllSkin = 128,
    OnEnemyLoadSkin = 131,
    OnStopAllCoroutines = 141,
};

// A listener's turn within one post.
enum class DispatcherType : int { Early = 0, Normal = 1, Late = 2 };

}  // namespace game
