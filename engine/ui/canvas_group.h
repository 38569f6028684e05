#pragma once

#include <algorithm>

#include "engine/core/component.h"

namespace engine {

// Settings for a whole branch of a canvas: its alpha multiplies every widget below (fading a panel),
// `interactable` off keeps its buttons from clicking, and `blocksRaycasts` off lets the pointer pass
// through its widgets to whatever lies under them. Nested groups combine. A group faded to alpha 0
// still stops the pointer until blocksRaycasts is switched off too.
class CanvasGroup final : public Component {
public:
    float alpha() const { return alpha_; }
    void SetAlpha(float alpha) { alpha_ = std::clamp(alpha, 0.0f, 1.0f); }
    bool interactable() const { return interactable_; }
    void SetInteractable(bool interactable) { interactable_ = interactable; }
    bool blocksRaycasts() const { return blocksRaycasts_; }
    void SetBlocksRaycasts(bool blocks) { blocksRaycasts_ = blocks; }

private:
    float alpha_ = 1.0f;
    bool interactable_ = true;
    bool blocksRaycasts_ = true;
};

}  // namespace engine
