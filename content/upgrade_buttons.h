#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content {

// The holder of the two upgrade buttons (the main interface's `goUpgrade`), bottom centre of the interface
// canvas, above the banner strip: child 0 buys starting years (Time), child 1 income (Income). Each button
// carries an UpgradeController and its children in the order it looks them up: 0 shade, 1 highlight (its
// child 0 the picture that flies off), 2 price (with a coin mark), 3 free-level button, 4 level, 5 title,
// 6 burst.
engine::GameObject& BuildUpgradeButtons(engine::Transform& parent);

}  // namespace content
