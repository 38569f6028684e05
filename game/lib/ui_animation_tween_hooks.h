#pragma once

namespace engine {
class Component;
}

namespace game {

// Points UIAnimation's animation hooks at the tween engine and runs its show and hide requests on
// `routineHost`, a component that stays switched on while panels come and go. The navigation hooks are
// left to the host.
void UseTweenHooksForUIAnimation(engine::Component& routineHost);

}  // namespace game
