#pragma once

#include "engine/core/component.h"

namespace content {

// Until the start screen and the victory popup exist, a tap anywhere starts the run, as the start control
// will, and a tap during the celebration goes on to the next level, as the popup's button will.
class TapToStart : public engine::Component {
public:
    void Update() override;
};

}  // namespace content
