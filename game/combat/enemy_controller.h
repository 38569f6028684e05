#pragma once

#include "engine/core/component.h"

namespace game {

// An enemy on the track or on a multiplier platform. So far only what the level map sets; the enemy's
// behaviour comes with the combat work.
class EnemyController : public engine::Component {
public:
    // Stands on a multiplier platform (set when the map builds the platforms).
    bool isMulti = false;
};

}  // namespace game
