/*
 * Turns floating-point numbers into text and back with printf and strtod, keeping to the calling
 * rules of std::to_chars and std::from_chars. For the shortest form, it raises the number of
 * digits until the text reads back as the same value, then picks plain or scientific notation by
 * length. Results go into the caller's buffer through one bounds-checked copy, and failures are
 * reported as error codes.
 */
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/core/float_chars.h"

namespace engine {

namespace {

std::to_chars_result Copy(char* first, char* last, const char* text, std::size_t length) {
    // Text that does not fit is not written in part. As with to_chars, no terminating zero is
    // added.
    if (static_cast<std::size_t>(last - first) < length) return {last, std::errc::value_too_large};
    std::memcpy(first, text, length);
    return {first + length, std::errc{}};
}

// Writes the digits `digits` (no point, no sign) with decimal exponent `exponent` (the value is
// d.ddd × 10^exponent) in whichever of plain and scientific notation is shorter, plain on a tie.
// A whole number written out plain shows its exact value (`whole`), not the shortest digits padded with
// zeros.
std::string Shortest(bool negative, const std::string& digits, int exponent, const std::string& whole) {
    std::string scientific = digits.substr(0, 1);
    if (digits.size() > 1) scientific += "." + digits.substr(1);
    char tail[16];
    // The exponent has a sign and at least two digits, which counts in the length comparison
    // below.
    std::snprintf(tail, sizeof tail, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    scientific += tail;

    std::string plain;
    const int count = static_cast<int>(digits.size());
    // Digits "125" with exponent -3 give "0.00125", 7 characters against 8 for "1.25e-03", so
    // plain wins. Digits "1" with exponent 5 give "100000" against "1e+05", so scientific wins.
    // Digits "1234" with exponent 1 take the last branch and give "12.34".
    if (exponent < 0) {
        plain = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else if (exponent + 1 >= count) {
        plain = whole;
    } else {
        plain = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
    }
    const std::string& best = plain.size() <= scientific.size() ? plain : scientific;
    return (negative ? "-" : "") + best;
}

template <typename T>
std::to_chars_result ShortestToChars(char* first, char* last, T value) {
    // NaN never equals itself, so the search below could not match it. Infinity and zero are also
    // written out here, with their sign.
    if (std::isnan(value))
        return Copy(first, last, std::signbit(value) ? "-nan" : "nan", std::signbit(value) ? 4 : 3);
    if (std::isinf(value)) return Copy(first, last, value < 0 ? "-inf" : "inf", value < 0 ? 4 : 3);
    if (value == 0) return Copy(first, last, std::signbit(value) ? "-0" : "0", std::signbit(value) ? 2 : 1);
    // The fewest significant digits that read back as the same value.
    char text[40];
    // 0.25 first gives "2e-01", which reads back as 0.2, then "2.5e-01", which matches. Seventeen
    // significant digits are enough for every double, so the loop ends with a text that reads back
    // exactly. For float, the comparison is made after narrowing, so fewer digits suffice.
    for (int precision = 1; precision <= 17; ++precision) {
        std::snprintf(text, sizeof text, "%.*e", precision - 1, static_cast<double>(value));
        const T back = static_cast<T>(std::strtod(text, nullptr));
        if (back == value) break;
    }
    const bool negative = text[0] == '-';
    const char* mantissa = text + (negative ? 1 : 0);
    const char* e = std::strchr(mantissa, 'e');
    std::string digits;
    for (const char* c = mantissa; c != e; ++c) {
        if (*c != '.') digits += *c;
    }
    // Room for the largest double, which has 309 digits before the point.
    char whole[400];
    std::snprintf(whole, sizeof whole, "%.0f", std::fabs(static_cast<double>(value)));
    const std::string out = Shortest(negative, digits, std::atoi(e + 1), whole);
    return Copy(first, last, out.data(), out.size());
}

}  // namespace

std::to_chars_result PortableFloatToChars(char* first, char* last, double value) {
    return ShortestToChars(first, last, value);
}

std::to_chars_result PortableFloatToChars(char* first, char* last, float value) {
    return ShortestToChars(first, last, value);
}

std::to_chars_result PortableFloatToChars(char* first, char* last, double value, int precision) {
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%.*g", precision, value);
    if (length < 0) return {last, std::errc::value_too_large};
    return Copy(first, last, text, static_cast<std::size_t>(length));
}

std::from_chars_result PortableFloatFromChars(const char* first, const char* last, float& value) {
    // from_chars takes no leading space or plus sign, and needs no terminating zero.
    if (first == last || *first == ' ' || *first == '+' || *first == '\t')
        return {first, std::errc::invalid_argument};
    const std::string text(first, last);
    char* end = nullptr;
    // strtof sets errno on a range error but does not clear it on success, so an old value would
    // look like a failure.
    errno = 0;
    const float parsed = std::strtof(text.c_str(), &end);
    if (end == text.c_str()) return {first, std::errc::invalid_argument};
    // Carries the stopping point over from the copy to the caller's text: for "1.5px" it points at
    // the "p". On either error `value` is left as it was.
    const char* stop = first + (end - text.c_str());
    if (errno == ERANGE) return {stop, std::errc::result_out_of_range};
    value = parsed;
    return {stop, std::errc{}};
}

}  // namespace engine
