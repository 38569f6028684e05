#pragma once

#include <memory>

namespace engine {
class AnimatorController;
class GameObject;
}  // namespace engine

namespace content {

// An enemy's trigger and its own limbs overlap all the time; keeping their layers apart spares the physics
// step a contact test per enemy (the game scene tells the physics to ignore this pair of layers).
inline constexpr int kEnemyLayer = 9;
inline constexpr int kRagdollLayer = 8;

// The enemy's animation states: "idle1", "idle2" and the "bot_punch" trigger into "punch".
std::shared_ptr<const engine::AnimatorController> EnemyAnimations();

// Gives an enemy whose EnemyController and body (child 0, a figure) are already in place what the
// combat needs: an animator, its four outfits (one per hero tier) after the body, a face, mitts and boots,
// and a ragdoll of kinematic bodies on the torso and head that fly once it is knocked down, taking the
// hands, feet and worn outfit with them.
void DressEnemyForCombat(engine::GameObject& enemy);

}  // namespace content
