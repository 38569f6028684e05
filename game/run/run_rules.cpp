/*
 * Stateless arithmetic for a run: gate results on the years, the map, boss and sky a level counter
 * leads to, a platform's factor and a sliding gate's direction. Results depend on the arguments
 * alone, so calls may come in any order. ApplyGate does not enforce the minimum years; FloorYears
 * is a separate step for that.
 */
#include "game/run/run_rules.h"

#include <cstdint>

#include "game/run/track_geometry.h"

namespace game {

int ApplyGate(int years, TypeCalculate operation, int value) {
    // Unsigned arithmetic wraps by definition; converting back to int is modular since C++20.
    const auto a = static_cast<uint32_t>(years);
    const auto b = static_cast<uint32_t>(value);
    switch (operation) {
        case TypeCalculate::Plus:
            return static_cast<int>(a + b);
        case TypeCalculate::Minus:
            return static_cast<int>(a - b);
        case TypeCalculate::Multiply:
            return static_cast<int>(a * b);
        case TypeCalculate::Divide:
            if (value == 0) return 0;
            if (value == -1) return static_cast<int>(0u - a);  // INT_MIN / -1 wraps to INT_MIN
            // Divisors 0 and -1 have returned already, so this signed division cannot overflow. It
            // truncates towards zero: -7 / 2 gives -3.
            return years / value;
    }
    return years;
}

int FloorYears(int years) {
    return years < kMinYears ? kMinYears : years;
}

int MonthsToYears(int months) {
    return months / 12;
}

bool IsGoodGate(TypeCalculate operation) {
    return operation == TypeCalculate::Plus || operation == TypeCalculate::Multiply;
}

std::string_view GateSign(TypeCalculate operation) {
    switch (operation) {
        case TypeCalculate::Plus:
            return "+";
        case TypeCalculate::Minus:
            return "-";
        case TypeCalculate::Multiply:
            return "x";
        case TypeCalculate::Divide:
            return "\u00F7";
    }
    return "";
}

std::string_view TimeUnitName(TypeTimeUnit unit) {
    switch (unit) {
        case TypeTimeUnit::Month:
            return "Month";
        case TypeTimeUnit::Year:
            return "Year";
    }
    return "";
}

int MapNumber(int currentLevel) {
    const int index = currentLevel % kMapCount;
    // A C++ remainder takes the sign of the dividend, so a negative one is shifted up: level 20
    // gives 0 + 1 = 1, level -1 gives -1 + 20 + 1 = 20.
    return (index < 0 ? index + kMapCount : index) + 1;
}

bool IsBossMap(int mapNumber) {
    return mapNumber % 10 == 0;
}

int SkyIndex(int currentLevel, int count) {
    const int index = currentLevel % count;
    return index < 0 ? index + count : index;
}

float MultiplierFactor(int id) {
    return 1.0f + 0.1f * static_cast<float>(id);
}

float SlideDirection(float x, float direction) {
    // The sign is set, not flipped, so a gate that overshot the limit keeps heading inwards on the
    // following calls instead of jittering.
    if (x <= -kGateSlideLimit) return 1.0f;
    if (x >= kGateSlideLimit) return -1.0f;
    return direction;
}

}  // namespace game
