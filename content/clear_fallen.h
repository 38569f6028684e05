#pragma once

#include "engine/core/component.h"

namespace content {

// Clears a platform enemy away a moment after it has been knocked down: the bodies would otherwise pile
// up on the platforms in front of the camera and hide the multipliers still ahead.
class ClearFallen : public engine::Component {
public:
    float delay = 1.2f;
    float shrinkSeconds = 0.35f;

    void Update() override;

private:
    float fallenFor_ = -1.0f;
};

}  // namespace content
