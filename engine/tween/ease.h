/*
 * Turns linear progress into eased progress through one switch over the enum. Both ends are
 * answered before the switch, so formulas that only come close to 0 or 1, such as the exponential
 * ones, do not decide them. In-out curves play an in shape at double speed and half height up to t
 * = 0.5, then its mirror image. The bounce and elastic families each build their variants from a
 * single helper.
 */
#pragma once

#include <cmath>
#include <cstdint>
#include <glm/gtc/constants.hpp>

namespace engine {

// The classic easing curves (Penner's equations). Every curve maps 0 to exactly 0 and 1 to exactly 1,
// so a tween lands on its end value whatever its ease; Back and Elastic overshoot in between.
enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

inline constexpr Ease kDefaultEase = Ease::OutQuad;

namespace ease_detail {

inline constexpr float kPi = glm::pi<float>();
// Penner's overshoot for Back (10 % past the end) and its InOut variant.
inline constexpr float kBack = 1.70158f;
// About 2.595. An in-out half has half the height, so its curve must dip by 0.2 before halving to
// show the same 0.1 overshoot.
inline constexpr float kBackInOut = kBack * 1.525f;
// Elastic: period 0.3 of the duration (0.45 for InOut), amplitude 1, so the phase shift is period / 4.
inline constexpr float kElasticPeriod = 0.3f;
inline constexpr float kElasticInOutPeriod = 0.45f;

// Four arcs of one parabola. As n equals d * d, the first reaches 1 at t = 1 / d; each later arc
// is centred on the middle of its interval and lifted so that it meets its neighbours at 1.
inline float OutBounce(float t) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        // For t = 0.5 this leaves about -0.04545, and the result is 0.015625 + 0.75 = 0.765625.
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

// A sine whose amplitude grows from 2^-10 at t = 0 to 1 at t = 1. The quarter-period shift makes
// the sine -1 at t = 1, which the leading minus turns into 1.
inline float InElastic(float t, float period) {
    const float shifted = t - 1.0f;
    return -std::exp2(10.0f * shifted) * std::sin((shifted - period / 4.0f) * 2.0f * kPi / period);
}

}  // namespace ease_detail

// The eased progress for a linear progress t, which is clamped to [0, 1]. Forced inline: every tween
// step calls it, and a call per tween was a fair share of the step's cost.
[[gnu::always_inline]] inline float EaseValue(Ease ease, float t) {
    using namespace ease_detail;
    if (!(t > 0.0f)) return 0.0f;  // also catches NaN
    if (t >= 1.0f) return 1.0f;
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InSine:
            return 1.0f - std::cos(t * kPi / 2.0f);
        case Ease::OutSine:
            return std::sin(t * kPi / 2.0f);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) / 2.0f;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2.0f - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * (1.0f - t) * (1.0f - t);
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u;
        }
        case Ease::InOutCubic: {
            const float u = 1.0f - t;
            // Doubling t gives a factor of 8 and halving the height leaves 4; the quartic and
            // quintic curves get 8 and 16 the same way. Both halves meet at 0.5.
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
        }
        case Ease::InQuart:
            return t * t * t * t;
        case Ease::OutQuart: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u * u;
        }
        case Ease::InOutQuart: {
            const float u = 1.0f - t;
            return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * u * u * u * u;
        }
        case Ease::InQuint:
            return t * t * t * t * t;
        case Ease::OutQuint: {
            const float u = 1.0f - t;
            return 1.0f - u * u * u * u * u;
        }
        case Ease::InOutQuint: {
            const float u = 1.0f - t;
            return t < 0.5f ? 16.0f * t * t * t * t * t : 1.0f - 16.0f * u * u * u * u * u;
        }
        case Ease::InExpo:
            return std::exp2(10.0f * t - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * t);
        case Ease::InOutExpo:
            return t < 0.5f ? std::exp2(20.0f * t - 10.0f) / 2.0f
                            : (2.0f - std::exp2(10.0f - 20.0f * t)) / 2.0f;
        case Ease::InCirc:
            return 1.0f - std::sqrt(1.0f - t * t);
        case Ease::OutCirc: {
            const float u = t - 1.0f;
            return std::sqrt(1.0f - u * u);
        }
        case Ease::InOutCirc: {
            const float u = 2.0f * t;
            if (u < 1.0f) return (1.0f - std::sqrt(1.0f - u * u)) / 2.0f;
            const float v = u - 2.0f;
            return (std::sqrt(1.0f - v * v) + 1.0f) / 2.0f;
        }
        case Ease::InBack:
            // Below zero until t is about 0.63, with the low of -0.1 near t = 0.42.
            return t * t * ((kBack + 1.0f) * t - kBack);
        case Ease::OutBack: {
            const float u = t - 1.0f;
            return u * u * ((kBack + 1.0f) * u + kBack) + 1.0f;
        }
        case Ease::InOutBack: {
            const float u = 2.0f * t;
            if (u < 1.0f) return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) / 2.0f;
            const float v = u - 2.0f;
            return (v * v * ((kBackInOut + 1.0f) * v + kBackInOut) + 2.0f) / 2.0f;
        }
        case Ease::InElastic:
            return InElastic(t, kElasticPeriod);
        case Ease::OutElastic:
            return 1.0f - InElastic(1.0f - t, kElasticPeriod);
        case Ease::InOutElastic:
            // In the second half the argument runs from 1 back to 0, which mirrors the first half.
            return t < 0.5f ? InElastic(2.0f * t, kElasticInOutPeriod) / 2.0f
                            : 1.0f - InElastic(2.0f - 2.0f * t, kElasticInOutPeriod) / 2.0f;
        case Ease::InBounce:
            return 1.0f - OutBounce(1.0f - t);
        case Ease::OutBounce:
            return OutBounce(t);
        case Ease::InOutBounce:
            // t = 0.25 gives (1 - 0.765625) / 2, about 0.117, and t = 0.75 gives about 0.883.
            return t < 0.5f ? (1.0f - OutBounce(1.0f - 2.0f * t)) / 2.0f
                            : (1.0f + OutBounce(2.0f * t - 1.0f)) / 2.0f;
    }
    // Reached only by a value that matches no enumerator; it then eases linearly.
    return t;
}

}  // namespace engine
