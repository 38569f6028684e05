/*
 * Holds an ease as sorted keys or as a function and evaluates it. Both constructors leave data_
 * null on empty input, which Evaluate takes as the linear ease. Otherwise it calls the function,
 * or finds the two keys around t and blends them.
 */
#include "engine/tween/ease_curve.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {

namespace {

// Slope at a key: one-sided at the ends, else across both neighbours (Catmull-Rom on uneven times).
float SlopeAt(const std::vector<CurveKey>& keys, size_t index) {
    const size_t before = index == 0 ? 0 : index - 1;
    const size_t after = std::min(index + 1, keys.size() - 1);
    // The span is zero for a single key or for neighbours at one time; the slope is then 0.
    const float span = keys[after].time - keys[before].time;
    return span > 0.0f ? (keys[after].value - keys[before].value) / span : 0.0f;
}

}  // namespace

EaseCurve::EaseCurve(std::vector<CurveKey> keys, CurveInterpolation interpolation) {
    if (keys.empty()) {
        spdlog::warn("EaseCurve: no keys given; the curve eases linearly");
        return;
    }
    // Stable, so keys sharing a time keep their given order and form a step from the first to the
    // last.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const CurveKey& a, const CurveKey& b) { return a.time < b.time; });
    data_ = std::make_shared<const Data>(Data{std::move(keys), interpolation, {}});
}

EaseCurve::EaseCurve(std::function<float(float)> function) {
    if (!function) {
        spdlog::warn("EaseCurve: empty function given; the curve eases linearly");
        return;
    }
    data_ = std::make_shared<const Data>(Data{{}, CurveInterpolation::Linear, std::move(function)});
}

float EaseCurve::Evaluate(float t) const {
    if (!data_) return t;
    if (data_->function) return data_->function(t);
    const std::vector<CurveKey>& keys = data_->keys;
    // The negated test also catches NaN, which would otherwise run the search to the end and read
    // past the last key.
    if (!(t > keys.front().time)) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](float time, const CurveKey& key) { return time < key.time; });
    // t now lies strictly between the first and last times, so both keys exist and span is
    // positive.
    const size_t i = static_cast<size_t>(next - keys.begin()) - 1;
    const CurveKey& a = keys[i];
    const CurveKey& b = keys[i + 1];
    const float span = b.time - a.time;
    const float s = (t - a.time) / span;
    if (data_->interpolation == CurveInterpolation::Linear) return a.value + (b.value - a.value) * s;
    // Cubic Hermite between a and b.
    const float s2 = s * s;
    const float s3 = s2 * s;
    // Slopes are per unit of time while s runs from 0 to 1, hence the factor span.
    return (2.0f * s3 - 3.0f * s2 + 1.0f) * a.value + (s3 - 2.0f * s2 + s) * span * SlopeAt(keys, i) +
           (-2.0f * s3 + 3.0f * s2) * b.value + (s3 - s2) * span * SlopeAt(keys, i + 1);
}

}  // namespace engine
