#pragma once

#include "engine/core/component.h"

namespace game {

// One side of the boss fight. So far only what the level map reads; the fight comes with the combat
// work.
class FighterController : public engine::Component {
public:
    // Set in the scene on the boss: its row of the character table and its skin index.
    int fighterID = 0;
};

}  // namespace game
