#pragma once

#include "engine/core/component.h"

namespace content {

// Until the start screen and the popups exist, a tap anywhere starts the run, as the start control will,
// and a tap once the level has ended loads the game again (the next level after a win, the same after a
// loss), as the popups' buttons will.
class TapToStart : public engine::Component {
public:
    void Update() override;
};

}  // namespace content
