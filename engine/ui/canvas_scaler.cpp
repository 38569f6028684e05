#include "engine/ui/canvas_scaler.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CanvasScaler::SetMatchWidthOrHeight(float match) {
    matchWidthOrHeight_ = std::clamp(match, 0.0f, 1.0f);
}

float CanvasScaler::ScaleFactor(glm::vec2 screenSize) const {
    if (screenSize.x <= 0.0f || screenSize.y <= 0.0f || referenceResolution_.x <= 0.0f ||
        referenceResolution_.y <= 0.0f) {
        return 1.0f;
    }
    // Blending the logarithms keeps the result symmetric: a screen twice as wide and half as tall as the
    // reference scales by 1 at match 0.5, where a plain average would give 1.25.
    const float widthLog = std::log2(screenSize.x / referenceResolution_.x);
    const float heightLog = std::log2(screenSize.y / referenceResolution_.y);
    return std::exp2(widthLog + (heightLog - widthLog) * matchWidthOrHeight_);
}

}  // namespace engine
