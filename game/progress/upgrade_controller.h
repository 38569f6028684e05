#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"

namespace game {

// One upgrade button of the start screen.
class UpgradeController : public engine::Component {
public:
    // Shows the level, the price and whether it can be paid now.
    void SetUpgradeInfo();
};

}  // namespace game
