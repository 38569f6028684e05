#include "game/core/utility.h"

#include <charconv>
#include <cmath>
#include <system_error>

#include "engine/core/float_chars.h"

namespace game {

namespace {

std::array<std::string, 30> MakeFormat() {
    std::array<std::string, 30> suffixes{"K", "M", "B", "T"};
    for (size_t i = 4; i < suffixes.size(); ++i) {
        suffixes[i] = std::string{'a', static_cast<char>('a' + (i - 4))};
    }
    return suffixes;
}

double RoundHalfEven(double value) {
    const double below = std::floor(value);
    const double fraction = value - below;
    if (fraction < 0.5) return below;
    if (fraction > 0.5) return below + 1.0;
    return std::fmod(below, 2.0) == 0.0 ? below : below + 1.0;
}

// Rounding by scaling: beyond 1e16 every double is whole already, and scaling could only overflow.
double RoundToDigits(double value, int digits) {
    if (!(std::abs(value) < 1e16)) return value;
    const double power = std::pow(10.0, digits);
    return RoundHalfEven(value * power) / power;
}

// The shortest text that reads back as the same number, with a point and no grouping; with a
// precision, at most that many significant digits.
std::string General(double value, int precision = 0) {
    if (std::isnan(value)) return "NaN";
    if (std::isinf(value)) return value > 0.0 ? "Infinity" : "-Infinity";
    value += 0.0;  // a rounded -0.4 is written "0", not "-0"
    char text[32];
    const std::to_chars_result written =
        precision > 0 ? engine::FloatToChars(text, text + sizeof text, value, precision)
                      : engine::FloatToChars(text, text + sizeof text, value);
    if (written.ec != std::errc{}) return "0";  // 32 characters hold any double
    return std::string(text, written.ptr);
}

}  // namespace

const std::array<std::string, 30> Utility::format = MakeFormat();

std::string Utility::Convert(double input) {
    if (input < 1000.0) return General(RoundHalfEven(input));
    double quotient = input;
    for (int i = 1; i <= static_cast<int>(format.size()); ++i) {
        quotient = input / std::pow(1000.0, i);
        if (quotient < 1000.0) {
            return General(RoundToDigits(quotient, quotient < 100.0 ? 1 : 0)) + format[i - 1];
        }
    }
    // Past the last suffix the quotient carries the division's rounding error; 15 digits hide it.
    return General(quotient, 15);
}

}  // namespace game
