#pragma once

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace content {

// Child indices of the root that BuildDefeatSettingPopups returns.
inline constexpr int kPopupDefeatChild = 0;
inline constexpr int kPopupSettingChild = 1;

// The defeat and settings popups over the whole interface canvas (build it last, so they draw on top),
// under one holder that stays active: child 0 is the main interface's `popupDefeat` (a "FAILED" card with
// a Replay button, PopupDefeat), child 1 its `popupSetting` (music and sound toggles and a close button,
// PopupSetting). Both start inactive; each dims and blocks the game behind it while shown.
engine::GameObject& BuildDefeatSettingPopups(engine::Transform& parent);

}  // namespace content
