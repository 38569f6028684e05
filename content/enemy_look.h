#pragma once

#include <memory>

namespace engine {
class AnimatorController;
class GameObject;
}  // namespace engine

namespace content {

// The enemy's animation states: "idle1", "idle2" and the "bot_punch" trigger into "punch".
std::shared_ptr<const engine::AnimatorController> EnemyAnimations();

// Gives an enemy whose EnemyController and body (child 0, a figure) are already in place what the
// combat needs: an animator, its four outfits (one per hero tier) after the body, and a ragdoll of
// kinematic bodies on the torso and head that fly once it is knocked down.
void DressEnemyForCombat(engine::GameObject& enemy);

}  // namespace content
