#pragma once

#include "engine/core/component.h"

namespace content {

// Until the start screen exists, a tap anywhere starts the run, as its start control will.
class TapToStart : public engine::Component {
public:
    void Update() override;
};

}  // namespace content
