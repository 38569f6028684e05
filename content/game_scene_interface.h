#pragma once

namespace engine {
class GameObject;
class Text;
class Transform;
}  // namespace engine

namespace game {
class GameUIManager;
}

namespace content {

// What the rest of the game scene wires to the interface.
struct GameInterface {
    game::GameUIManager& manager;
    // The holder of the years label that floats over the hero, and the label itself.
    engine::GameObject& score;
    engine::Text& textScore;
    // The multiplier label of the finish.
    engine::Text& textMultiplier;
    engine::GameObject& fightPanel;
    // The layer, drawn last, that the payout's coins fly on.
    engine::Transform& burstLayer;
};

// The canvas with every widget of the game scene: the hero's labels, the main interface (with the tester's
// controls when `debugControls`), the upgrade buttons, the fight panel and the popups.
GameInterface BuildGameInterface(bool debugControls);

}  // namespace content
