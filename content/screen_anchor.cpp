/*
 * Keeps its object at the world point behind the widget's screen position; without a main camera
 * or a widget it stays where it is.
 */
#include "content/screen_anchor.h"

#include <glm/vec3.hpp>

#include "engine/core/transform.h"
#include "engine/render/camera.h"

namespace content {

void ScreenAnchor::Follow() {
    const engine::Camera* camera = engine::Camera::main();
    if (camera == nullptr || !widget) return;
    const glm::vec2 screen = widget->ScreenPosition();
    transform().SetPosition(camera->ScreenToWorldPoint({screen.x, screen.y, distance}));
}

}  // namespace content
