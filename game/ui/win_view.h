#pragma once

#include <glm/vec3.hpp>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/tween/ease_curve.h"
#include "engine/tween/tween.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

// A stand-alone spinner view: the needle swings over the victory popup's zones and the label shows the
// zone's multiplier times 50.
class WinView : public engine::Component {
public:
    static constexpr int kShownBase = 50;

    // Set in the scene.
    engine::Ref<engine::Text> textTotalReward;
    engine::Ref<engine::RectTransform> rectTransformNeedle;
    engine::EaseCurve animCurveNeedle;
    engine::Ref<engine::GameObject> spinObject;
    engine::Tween tweenNeedleRotate;
    int spinMutiply = 0;
    int prevSpinMutiply = 0;
    int totalReward = 0;
    glm::vec3 rotationLeftRight{89.0f, -89.0f, 0.0f};

    void Start() override;
    void Update() override;

    void Open();
    void Close();
    void OnSpineClicked() {}
};

}  // namespace game
