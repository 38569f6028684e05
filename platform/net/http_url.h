#pragma once

#include <string_view>

namespace platform {

// Case-insensitive prefix test for URL schemes and header names.
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

}  // namespace platform
