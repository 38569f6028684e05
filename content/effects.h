#pragma once

#include <memory>

namespace engine {
class GameObject;
}  // namespace engine

namespace content {

// The coin burst shown at each knock-down, pooled by the game manager.
inline constexpr const char* kCoinBlastPath = "Prefabs/FX/Coin Blast";
// The larger burst the victory popup shows on the interface.
inline constexpr const char* kCoinBlastUIPath = "Prefabs/FX/Coin Blast UI";

// Both play whenever they are switched on, so a pooled copy replays each time it is handed out.
std::unique_ptr<engine::GameObject> BuildCoinBlastTemplate();
std::unique_ptr<engine::GameObject> BuildCoinBlastUITemplate();

}  // namespace content
