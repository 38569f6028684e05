#pragma once

#include <memory>

namespace engine {
class GameObject;
}  // namespace engine

namespace content {

// The damage number of one blow, copied under the fight panel for each.
inline constexpr const char* kHpLostPath = "Prefabs/UI/HP Lost";
std::unique_ptr<engine::GameObject> BuildHpLostTemplate();

// The hidden fight panel over the whole canvas: the hero's health bar on the left, the boss's on the right,
// each a frame with a trailing layer (child 0) and a following one (child 1). The PanelFighting that hands
// the bars to the fight goes on the canvas itself, which is active from the start.
engine::GameObject& BuildFightPanel(engine::GameObject& canvas);

}  // namespace content
