#pragma once

// The one place that turns floating-point numbers into text and back. The browser build's standard
// library has no floating-point to_chars/from_chars; there the portable forms below, on printf and
// strtod, give the same results: the shortest text that reads back as the same number, or printf's %g
// with a precision.
#include <charconv>

namespace engine {

std::to_chars_result PortableFloatToChars(char* first, char* last, double value);
std::to_chars_result PortableFloatToChars(char* first, char* last, float value);
std::to_chars_result PortableFloatToChars(char* first, char* last, double value, int precision);
std::from_chars_result PortableFloatFromChars(const char* first, const char* last, float& value);

#if defined(__EMSCRIPTEN__)
inline std::to_chars_result FloatToChars(char* first, char* last, double value) {
    return PortableFloatToChars(first, last, value);
}
inline std::to_chars_result FloatToChars(char* first, char* last, float value) {
    return PortableFloatToChars(first, last, value);
}
inline std::to_chars_result FloatToChars(char* first, char* last, double value, int precision) {
    return PortableFloatToChars(first, last, value, precision);
}
inline std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return PortableFloatFromChars(first, last, value);
}
#else
inline std::to_chars_result FloatToChars(char* first, char* last, double value) {
    return std::to_chars(first, last, value);
}
inline std::to_chars_result FloatToChars(char* first, char* last, float value) {
    return std::to_chars(first, last, value);
}
inline std::to_chars_result FloatToChars(char* first, char* last, double value, int precision) {
    return std::to_chars(first, last, value, std::chars_format::general, precision);
}
inline std::from_chars_result FloatFromChars(const char* first, const char* last, float& value) {
    return std::from_chars(first, last, value);
}
#endif

}  // namespace engine
