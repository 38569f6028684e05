/*
 * Passes the owning object, not just this component, to DontDestroyOnLoad.
 */
#include "game/core/dont_destroy.h"

#include "engine/core/game_object.h"

namespace game {

void DontDestroy::Start() {
    engine::DontDestroyOnLoad(gameObject());
}

}  // namespace game
