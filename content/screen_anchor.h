#pragma once

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/ui/rect_transform.h"

namespace content {

// Holds its object in the world just in front of the main camera, under an interface widget, so that
// world-space effects (the interface coin burst) start from or stream into what the player sees there.
class ScreenAnchor : public engine::Component {
public:
    // Set in the scene.
    engine::Ref<engine::RectTransform> widget;
    // In front of the camera, well inside its near plane's reach and before the track.
    float distance = 3.0f;

    void Start() override { Follow(); }
    void LateUpdate() override { Follow(); }

private:
    void Follow();
};

}  // namespace content
