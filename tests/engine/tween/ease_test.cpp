#include "engine/tween/ease.h"

#include <gtest/gtest.h>
#include <tweeny/tweeny.h>

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/tween/ease_curve.h"

namespace engine {
namespace {

using Reference = float (*)(float);

// Each ease with tweeny's version of the same Penner curve, run over 0..1. The curves agree
// everywhere (same Back overshoot 1.70158 and x1.525 for InOut; same Elastic period 0.3, 0.45 for
// InOut, amplitude 1) except at the ends: tweeny's Expo curves start at 2^-10 and stop short of 1 by
// as much, and tweeny snaps Elastic to the end from t = 0.999; ours are exactly 0 and 1 there.
struct EaseCase {
    const char* name;
    Ease ease;
    Reference reference;
    bool referenceEndsDiffer;
};

template <const auto& Easing>
float RunTweeny(float t) {
    return Easing.run(t, 0.0f, 1.0f);
}

template <const auto& Easing>
EaseCase Case(const char* name, Ease ease, bool referenceEndsDiffer = false) {
    return {name, ease, &RunTweeny<Easing>, referenceEndsDiffer};
}

using tweeny::easing;

const EaseCase kEases[] = {
    Case<easing::linear>("Linear", Ease::Linear),
    Case<easing::sinusoidalIn>("InSine", Ease::InSine),
    Case<easing::sinusoidalOut>("OutSine", Ease::OutSine),
    Case<easing::sinusoidalInOut>("InOutSine", Ease::InOutSine),
    Case<easing::quadraticIn>("InQuad", Ease::InQuad),
    Case<easing::quadraticOut>("OutQuad", Ease::OutQuad),
    Case<easing::quadraticInOut>("InOutQuad", Ease::InOutQuad),
    Case<easing::cubicIn>("InCubic", Ease::InCubic),
    Case<easing::cubicOut>("OutCubic", Ease::OutCubic),
    Case<easing::cubicInOut>("InOutCubic", Ease::InOutCubic),
    Case<easing::quarticIn>("InQuart", Ease::InQuart),
    Case<easing::quarticOut>("OutQuart", Ease::OutQuart),
    Case<easing::quarticInOut>("InOutQuart", Ease::InOutQuart),
    Case<easing::quinticIn>("InQuint", Ease::InQuint),
    Case<easing::quinticOut>("OutQuint", Ease::OutQuint),
    Case<easing::quinticInOut>("InOutQuint", Ease::InOutQuint),
    Case<easing::exponentialIn>("InExpo", Ease::InExpo, true),
    Case<easing::exponentialOut>("OutExpo", Ease::OutExpo, true),
    Case<easing::exponentialInOut>("InOutExpo", Ease::InOutExpo, true),
    Case<easing::circularIn>("InCirc", Ease::InCirc),
    Case<easing::circularOut>("OutCirc", Ease::OutCirc),
    Case<easing::circularInOut>("InOutCirc", Ease::InOutCirc),
    Case<easing::backIn>("InBack", Ease::InBack),
    Case<easing::backOut>("OutBack", Ease::OutBack),
    Case<easing::backInOut>("InOutBack", Ease::InOutBack),
    Case<easing::elasticIn>("InElastic", Ease::InElastic, true),
    Case<easing::elasticOut>("OutElastic", Ease::OutElastic, true),
    Case<easing::elasticInOut>("InOutElastic", Ease::InOutElastic, true),
    Case<easing::bounceIn>("InBounce", Ease::InBounce),
    Case<easing::bounceOut>("OutBounce", Ease::OutBounce),
    Case<easing::bounceInOut>("InOutBounce", Ease::InOutBounce),
};

TEST(TweenEase, MatchesTheReferenceCurvesFromZeroToOne) {
    // 0, 0.5 and 1 and a grid between, which reaches every piece of the piecewise curves.
    for (const EaseCase& c : kEases) {
        for (int step = 0; step <= 20; ++step) {
            const float t = static_cast<float>(step) / 20.0f;
            const bool end = step == 0 || step == 20;
            if (end && c.referenceEndsDiffer) continue;
            EXPECT_NEAR(EaseValue(c.ease, t), c.reference(t), 2e-5f) << c.name << " at " << t;
        }
    }
}

TEST(TweenEase, EveryEaseIsExactlyZeroAndOneAtTheEndsAndClampsOutside) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    for (const EaseCase& c : kEases) {
        EXPECT_EQ(EaseValue(c.ease, 0.0f), 0.0f) << c.name;
        EXPECT_EQ(EaseValue(c.ease, 1.0f), 1.0f) << c.name;
        EXPECT_EQ(EaseValue(c.ease, -0.5f), 0.0f) << c.name;
        EXPECT_EQ(EaseValue(c.ease, 7.0f), 1.0f) << c.name;
        EXPECT_EQ(EaseValue(c.ease, nan), 0.0f) << c.name;
    }
    // The endpoints where tweeny's shortcuts differ, so the skip above hides nothing large.
    EXPECT_NEAR(RunTweeny<easing::exponentialIn>(0.0f), 0.0f, 1e-3f);
    EXPECT_NEAR(RunTweeny<easing::exponentialOut>(1.0f), 1.0f, 1e-3f);
}

TEST(TweenEaseCurve, KeysInterpolateLinearlyOrSmoothlyAndHoldOutsideTheirRange) {
    // Given out of order on purpose: the curve sorts them.
    const std::vector<CurveKey> keys{{1.0f, 0.0f}, {0.0f, 0.0f}, {0.5f, 1.0f}};
    const EaseCurve linear(keys, CurveInterpolation::Linear);
    EXPECT_FLOAT_EQ(linear.Evaluate(0.25f), 0.5f);
    EXPECT_FLOAT_EQ(linear.Evaluate(0.75f), 0.5f);
    EXPECT_FLOAT_EQ(linear.Evaluate(-1.0f), 0.0f);
    EXPECT_FLOAT_EQ(linear.Evaluate(2.0f), 0.0f);

    const EaseCurve smooth(keys, CurveInterpolation::Smooth);
    EXPECT_FLOAT_EQ(smooth.Evaluate(0.5f), 1.0f);
    EXPECT_FLOAT_EQ(smooth.Evaluate(1.0f), 0.0f);
    // The middle key is a peak, so its slope is flat and the cubic rises above the straight line.
    EXPECT_GT(smooth.Evaluate(0.4f), linear.Evaluate(0.4f));
    EXPECT_LE(smooth.Evaluate(0.4f), 1.0f);

    const EaseCurve function([](float t) { return t * t * t; });
    EXPECT_FLOAT_EQ(function.Evaluate(0.5f), 0.125f);
    EXPECT_FLOAT_EQ(EaseCurve().Evaluate(0.3f), 0.3f);
    EXPECT_FLOAT_EQ(EaseCurve(std::vector<CurveKey>{}).Evaluate(0.3f), 0.3f);
}

}  // namespace
}  // namespace engine
