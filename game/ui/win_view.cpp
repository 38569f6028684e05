/*
 * Swings a needle and shows the reward of the zone it points at. Open starts the swing as a tween,
 * Update turns the needle's current angle into a multiplier, and Close hides the view and stops
 * the tween.
 */
#include "game/ui/win_view.h"

#include <string>

#include "engine/core/debug.h"
#include "game/ui/popup_ending.h"

namespace game {

void WinView::Start() {
    Open();
}

void WinView::Update() {
    if (!rectTransformNeedle) return;
    spinMutiply = SpinMultiplierAt(NeedleAngle(*rectTransformNeedle));
    engine::Debug::LogDebug("WinView: x{}", spinMutiply);
    // The label is rewritten only when the zone changes; a multiplier of 3 shows 150.
    if (spinMutiply == prevSpinMutiply) return;
    prevSpinMutiply = spinMutiply;
    if (textTotalReward) textTotalReward->SetText(std::to_string(spinMutiply * kShownBase));
}

void WinView::Open() {
    gameObject().SetActive(true);
    if (spinObject) spinObject->SetActive(true);
    // Reopening without a Close would otherwise leave two tweens turning the same needle.
    if (tweenNeedleRotate.IsActive()) tweenNeedleRotate.Kill();
    if (!rectTransformNeedle) {
        engine::Debug::LogError("WinView.Open: rectTransformNeedle is not set; the needle stays still");
        return;
    }
    tweenNeedleRotate = SwingNeedle(*rectTransformNeedle, animCurveNeedle);
}

void WinView::Close() {
    gameObject().SetActive(false);
    if (tweenNeedleRotate.IsActive()) tweenNeedleRotate.Kill();
}

}  // namespace game
