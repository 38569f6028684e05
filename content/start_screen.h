#pragma once

namespace engine {
class Resources;
class Transform;
}  // namespace engine

namespace game {
class GameUIManager;
}

namespace content {

inline constexpr const char* kIconLevelPath = "Prefabs/UI/Icon Level";
inline constexpr const char* kTextShowPath = "Prefabs/UI/Text Show";

// The level icon and the floating message, copied by the main interface.
void RegisterInterfaceTemplates(engine::Resources& resources);

// The main interface's own widgets on the game scene's canvas, wired into `manager`: the start panel
// (the whole screen is the start control), the level strip and counter, the coin counter, the settings
// button, the in-run progress bar and the layer of floating messages. With `debugControls`, a button that
// adds coins. Popups and upgrade buttons are built separately.
void BuildMainInterface(engine::Transform& canvas, game::GameUIManager& manager, bool debugControls);

}  // namespace content
