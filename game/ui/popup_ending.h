#pragma once

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"
#include "engine/tween/ease_curve.h"
#include "engine/tween/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"

namespace game {

// The spinner's zones by needle angle about z in degrees (0..360 or signed): 2 above 18, 3 above -41,
// 4 above -78, else 5.
int SpinMultiplierAt(float degrees);
// The needle's angle about z in degrees, read back in 0..360.
float NeedleAngle(const engine::RectTransform& needle);
// Puts the needle at zero and swings it to 90 degrees over 1.7 s shaped by the curve, over and over; a
// curve from -1 to 1 sweeps -90 to +90.
engine::Tween SwingNeedle(engine::RectTransform& needle, const engine::EaseCurve& curve);
// The base reward of a won level: float(multiID * (rewardCoin + 50)) * 0.1 * income in single precision,
// rounded to the nearest integer with halves to even.
int VictoryBaseReward(int currentMultiID, int rewardCoin, float income);

// The victory popup: pays the base reward (Next Level) or, through a rewarded ad, the base reward times
// the spinner zone the needle was stopped in (Watch Ads); then a coin burst, the payout into the saved
// balance and the rate prompt, which starts the next level. Inactive in the game scene until the main
// interface shows it.
class PopupEnding : public engine::Component {
public:
    // Set in the scene. The Watch Ads button's last child is shown once a choice is made; the Next Level
    // button's first child carries its label.
    engine::Ref<engine::Button> buttonWatchAds;
    engine::Ref<engine::Button> buttonNextLevel;
    engine::Ref<engine::Text> textTotalReward;
    engine::Ref<engine::Text> textDefaultReward;
    engine::Ref<engine::RectTransform> rectTransformNeedle;
    engine::EaseCurve animCurveNeedle;
    engine::Ref<engine::GameObject> spinObject;
    engine::Tween tweenNeedleRotate;
    int spinMutiply = 0;
    int prevSpinMutiply = 0;
    int totalReward = 0;

    void Start() override;
    void Update() override;

    void Open();
    void Close();
    void OnClickNextLevel();
    void OnClickWatchAds();
    // Bindings for scene controls; nothing to do.
    void OnSuccess() {}
    void OnSpineClicked() {}

    engine::Routine CoWaitShowCoinBlast(engine::Ref<engine::Transform> posStart);

    // A choice is under way (an ad showing, or the payout): taps are ignored until it ends.
    bool choiceTaken() const { return choiceTaken_; }
    bool payoutStarted() const { return payoutStarted_; }

private:
    // Stops the swing and reads the zone where the needle now rests, so the label, the needle and the
    // payout agree.
    void StopNeedle();
    void SetButtonsInteractable(bool interactable);
    void UpdateMultiplier();
    void OnRewardEarned();
    void OnNoReward();
    void StartPayout(engine::Transform& posStart);
    void PayOut();
    static float RewardIncome();

    bool choiceTaken_ = false;
    bool payoutStarted_ = false;
    // The zone the needle rested in when Watch Ads was tapped: a reward paid after the needle moved again
    // still pays what the player saw.
    int adSpinMutiply_ = 0;
};

}  // namespace game
