#include "game/ui/canvas_scaler_match.h"

#include "engine/core/debug.h"
#include "engine/core/screen.h"
#include "engine/render/camera.h"

namespace game {

void CanvasScalerMatch::OnEnable() {
    // Every camera reads the screen's shape; without one the screen still says what the device is.
    const engine::Camera* camera = engine::Camera::main();
    const glm::vec2 screen = engine::Screen::size();
    const float aspect =
        camera != nullptr ? camera->aspect() : (screen.y > 0.0f ? screen.x / screen.y : 1.0f);
    float match = 0.0f;
    if (aspect >= kTabletAspect) {
        engine::Debug::LogDebug("man may tinh bang");
        match = 1.0f;
    } else {
        engine::Debug::LogDebug("man dien thoai");
    }
    for (const engine::Ref<engine::CanvasScaler>& scaler : arAanvasScaler) {
        if (scaler) scaler->SetMatchWidthOrHeight(match);
    }
}

}  // namespace game
