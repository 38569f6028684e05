#pragma once

#include <array>
#include <string>

#include "engine/core/component.h"

namespace game {

// Short labels for large numbers, so that prices of any size fit a button.
class Utility : public engine::Component {
public:
    // Suffix k stands for 1000^(k+1): "K", "M", "B", "T", then "aa" to "az".
    static const std::array<std::string, 30> format;

    // "999", "1.2K", "123K", "1000K" (thresholds test the unrounded quotient), "1.5M", "1aa"; below
    // 1000, negatives included, the number rounded to a whole one (halves to even).
    static std::string Convert(double input);
};

}  // namespace game
