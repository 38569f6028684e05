#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

struct CurveKey {
    float time = 0.0f;
    float value = 0.0f;
};

enum class CurveInterpolation : uint8_t { Linear, Smooth };

// A custom ease: keys over the tween's progress, or any function of it. Copies share one immutable
// curve, so handing the same curve to many tweens copies no keys.
class EaseCurve {
public:
    // No keys and no function: the linear ease.
    EaseCurve() = default;
    // Keys are sorted by time; progress before the first or after the last key holds that key's value.
    // Smooth runs a cubic through the keys with slopes taken from the neighbouring keys.
    explicit EaseCurve(std::vector<CurveKey> keys,
                       CurveInterpolation interpolation = CurveInterpolation::Smooth);
    explicit EaseCurve(std::function<float(float)> function);

    float Evaluate(float t) const;

private:
    struct Data {
        std::vector<CurveKey> keys;
        CurveInterpolation interpolation;
        std::function<float(float)> function;
    };
    std::shared_ptr<const Data> data_;
};

}  // namespace engine
