#pragma once

#include <glm/vec2.hpp>

#include "engine/core/component.h"

namespace engine {

// Scales the canvas beside it with the screen: the layout is made for `referenceResolution`, and the
// scale factor blends, in log space, between fitting the width (match 0) and the height (match 1).
class CanvasScaler final : public Component {
public:
    const glm::vec2& referenceResolution() const { return referenceResolution_; }
    void SetReferenceResolution(const glm::vec2& resolution) { referenceResolution_ = resolution; }
    float matchWidthOrHeight() const { return matchWidthOrHeight_; }
    void SetMatchWidthOrHeight(float match);

    // Screen pixels per canvas unit; 1 when either size is not positive.
    float ScaleFactor(glm::vec2 screenSize) const;

private:
    glm::vec2 referenceResolution_{1080.0f, 1920.0f};
    float matchWidthOrHeight_ = 0.0f;
};

}  // namespace engine
