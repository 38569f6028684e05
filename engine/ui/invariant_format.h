#pragma once

#include <string>

namespace engine {

// A number for a label: fixed `decimals` (0..17) after a point, no digit grouping, whatever the
// process locale. A value that rounds to zero shows without a minus sign.
std::string FormatInvariant(double value, int decimals);

}  // namespace engine
