// The browser build writes and reads floating-point numbers through the portable forms; they must give
// exactly what the standard library gives natively, or saves and labels would differ between the two.
#include "engine/core/float_chars.h"

#include <gtest/gtest.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <random>
#include <string>

namespace {

// Gives the reference text. The end comes from the returned pointer because std::to_chars writes
// no terminating zero; 64 characters are ample for the shortest form of a double, which needs at
// most 24.
template <typename T>
std::string Standard(T value) {
    std::array<char, 64> text{};
    const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
    return std::string(text.data(), written.ptr);
}

// Same steps as Standard but through the portable writer, with the error code checked so that a
// failed write shows up as such and not just as a text mismatch.
template <typename T>
std::string Portable(T value) {
    std::array<char, 64> text{};
    const auto written = engine::PortableFloatToChars(text.data(), text.data() + text.size(), value);
    EXPECT_EQ(written.ec, std::errc{});
    return std::string(text.data(), written.ptr);
}

TEST(FloatChars, ShortestTextMatchesTheStandardLibrary) {
    // Without a format std::to_chars takes the shorter of fixed and scientific notation, and fixed
    // on a tie: 100.0 gives "100", while 1e20 gives "1e+20". The list therefore mixes values on
    // both sides of that choice with signed zeros and the smallest and largest doubles.
    const double cases[] = {0.0,
                            -0.0,
                            1.0,
                            -1.0,
                            0.1,
                            0.5,
                            2.5,
                            100.0,
                            1e20,
                            1e21,
                            1e-5,
                            0.0001,
                            1234567.0,
                            1.5e-7,
                            123.456,
                            1e100,
                            -3.25e-300,
                            5e-324,
                            1.7976931348623157e308,
                            0.3,
                            1.0 / 3.0,
                            299792458.0,
                            1e16,
                            1e15,
                            12e3};
    for (const double value : cases) {
        EXPECT_EQ(Portable(value), Standard(value)) << value;
        // A float needs its own run, since its shortest digits differ from those of the same value
        // as a double: 0.1f gives "0.1", but widened to double it needs "0.10000000149011612".
        EXPECT_EQ(Portable(static_cast<float>(value)), Standard(static_cast<float>(value))) << value;
    }
    EXPECT_EQ(Portable(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(Portable(-std::numeric_limits<float>::infinity()), "-inf");
    EXPECT_EQ(Portable(std::nan("")), "nan");
}

TEST(FloatChars, RandomValuesMatchTheStandardLibrary) {
    // The fixed seed repeats the same sequence on each run with a given library, so the index
    // printed on a mismatch is enough to find the value again.
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int> exponent(-40, 40);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    for (int i = 0; i < 5000; ++i) {
        const double value = mantissa(random) * std::pow(10.0, exponent(random));
        // A fatal check ends the test at the first mismatch instead of reporting up to 5000 of
        // them.
        ASSERT_EQ(Portable(value), Standard(value)) << i;
        ASSERT_EQ(Portable(static_cast<float>(value)), Standard(static_cast<float>(value))) << i;
    }
}

TEST(FloatChars, PrecisionIsPrintfGeneral) {
    struct Case {
        double value;
        int precision;
        const char* text;
    };
    // Precision counts significant digits, and scientific notation takes over when the exponent is
    // below -4 or not below the precision: 1234567 has exponent 6 against precision 3. Trailing
    // zeros are dropped, so 100.0 stays "100", and the exact tie -2.5 rounds to the even digit,
    // -2.
    for (const Case& c : {Case{3.14159, 3, "3.14"}, Case{1234567.0, 3, "1.23e+06"},
                          Case{0.000012345, 2, "1.2e-05"}, Case{100.0, 5, "100"}, Case{-2.5, 1, "-2"}}) {
        std::array<char, 64> text{};
        const auto written =
            engine::PortableFloatToChars(text.data(), text.data() + text.size(), c.value, c.precision);
        EXPECT_EQ(std::string(text.data(), written.ptr), c.text);
        std::array<char, 64> standard{};
        const auto expected = std::to_chars(standard.data(), standard.data() + standard.size(), c.value,
                                            std::chars_format::general, c.precision);
        EXPECT_EQ(std::string(text.data(), written.ptr), std::string(standard.data(), expected.ptr));
    }
}

TEST(FloatChars, ReadingAcceptsWhatFromCharsAccepts) {
    struct Case {
        const char* text;
        bool ok;
        // This value and the used count are compared just for rows marked ok.
        float value;
        std::size_t used;
    };
    // Unlike strtof, std::from_chars takes neither leading space nor a plus sign. It stops at the
    // first character that does not fit, so "-0.25x" uses 5 characters.
    for (const Case& c :
         {Case{"1.5", true, 1.5f, 3}, Case{"-0.25x", true, -0.25f, 5}, Case{"1e3", true, 1000.0f, 3},
          Case{"", false, 0.0f, 0}, Case{" 1", false, 0.0f, 0}, Case{"+1", false, 0.0f, 0},
          Case{"abc", false, 0.0f, 0}, Case{"1e99", false, 0.0f, 4}}) {
        const std::string text = c.text;
        float portable = 0.0f;
        const auto read = engine::PortableFloatFromChars(text.data(), text.data() + text.size(), portable);
        EXPECT_EQ(read.ec == std::errc{}, c.ok) << c.text;
        float standard = 0.0f;
        const auto expected = std::from_chars(text.data(), text.data() + text.size(), standard);
        // Comparing the codes themselves tells two failures apart: "abc" is not a number at all,
        // while "1e99" is well formed but too large for a float.
        EXPECT_EQ(read.ec, expected.ec) << c.text;
        if (c.ok) {
            EXPECT_EQ(portable, c.value) << c.text;
            EXPECT_EQ(static_cast<std::size_t>(read.ptr - text.data()), c.used) << c.text;
        }
    }
}

}  // namespace
