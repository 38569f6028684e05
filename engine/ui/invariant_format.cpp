/*
 * Turns a double into fixed-point label text, independent of locale.
 */
#include "engine/ui/invariant_format.h"

#include <fmt/format.h>

#include <algorithm>

namespace engine {

std::string FormatInvariant(double value, int decimals) {
    std::string text = fmt::format("{:.{}f}", value, std::clamp(decimals, 0, 17));
    // With 2 decimals, -0.001 prints as -0.00 and becomes 0.00.
    if (text.front() == '-' && text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
    return text;
}

}  // namespace engine
