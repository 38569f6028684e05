#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/canvas_scaler.h"

namespace game {

// Fits the interface canvases to the screen when enabled: tall phone screens scale with the width,
// wider tablet screens (aspect 0.65 and up) with the height.
class CanvasScalerMatch : public engine::Component {
public:
    static constexpr float kTabletAspect = 0.65f;

    // Set in the scene.
    std::vector<engine::Ref<engine::CanvasScaler>> arAanvasScaler;

    void OnEnable() override;
};

}  // namespace game
