#pragma once

#include <cstddef>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

// Reads the code point that starts at `index` and moves `index` past it. Malformed or truncated
// sequences read as U+FFFD and move on by one byte, so broken text still shows and never stalls.
char32_t DecodeUtf8(std::string_view text, size_t& index);

}  // namespace engine
