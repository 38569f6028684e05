#pragma once

#include <memory>

namespace engine {
class AnimatorController;
class Transform;
}  // namespace engine

namespace game {
class CharacterController;
}

namespace content {

// Character indices 0 to 10: one body model and one weapon model per hand each.
inline constexpr int kCharacterCount = 11;

// Two dark eyes with a white glint each on the front (+z) of a sphere head of `radius`, as children of
// the head, so that they follow it wherever it is posed or thrown.
void AddEyes(engine::Transform& head, float radius);

// The characters' states and triggers ("run", "attack_melee", "victory"), with the animation events that
// knock enemies down on contact and drive the fight's effects and last-hit check.
std::shared_ptr<const engine::AnimatorController> CharacterAnimations();

// A "Character" child of `parent` with its animator and a CharacterController whose scene fields are set:
// the eleven body models, the weapon models of both hands in index order, and the muzzle.
game::CharacterController& BuildCharacterModel(engine::Transform& parent, bool isBoss = false);

}  // namespace content
