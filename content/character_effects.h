#pragma once

namespace game {
class CharacterController;
}

namespace content {

// Adds the character's effects under `character` (the "Character" object of BuildCharacterModel) and sets the
// controller's effect fields: the fight's slash, hit sparks and spear hit, the muzzle flash under tfBullet,
// and the puffs of a change of character for the better or the worse. All are small preallocated systems
// that wait to be played; the hit sparks alone are built switched off and play while switched on. An effect
// field already set (by the scene, or by an earlier call) is kept as it is.
void AddCharacterEffects(game::CharacterController& controller);

}  // namespace content
