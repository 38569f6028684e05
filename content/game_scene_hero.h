#pragma once

namespace engine {
class GameObject;
}  // namespace engine

namespace content {

struct GameInterface;

// Gives the hero's object its parts: the character model (child 0, which the companion item copies), the
// anchor of its years label, the confetti, the runner with its labels from `interface`, its side of the
// boss fight, and the trigger body that meets gates, items and enemies.
void DressHero(engine::GameObject& hero, const GameInterface& interface);

}  // namespace content
