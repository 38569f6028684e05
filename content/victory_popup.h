#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content {

// Builds the victory popup, inactive, as the last child of the game scene's interface canvas (reference
// 1080 x 1920, scaler matching width) and returns its root, which carries game::PopupEnding. The bottom
// 150 reference pixels stay clear of content for the banner, the top 200 for the coin counter.
engine::GameObject& BuildVictoryPopup(engine::Transform& canvas);

}  // namespace content
