#include "game/core/utility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>

namespace game {
namespace {

struct ConvertCase {
    double input;
    const char* text;
};

void PrintTo(const ConvertCase& c, std::ostream* out) {
    *out << c.input << " -> " << c.text;
}

class ConvertTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertTest, WritesTheShortLabel) {
    EXPECT_EQ(Utility::Convert(GetParam().input), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConvertTest,
    ::testing::Values(
        // Below 1000: whole numbers, halves to even, negatives through the same branch.
        ConvertCase{0, "0"}, ConvertCase{12.5, "12"}, ConvertCase{13.5, "14"}, ConvertCase{999.4, "999"},
        ConvertCase{999.5, "1000"}, ConvertCase{-0.4, "0"}, ConvertCase{-12.5, "-12"},
        ConvertCase{-2500000, "-2500000"},
        // One decimal below 100 of the unit, none from 100 up; the threshold reads the unrounded value.
        ConvertCase{1000, "1K"}, ConvertCase{1050, "1K"}, ConvertCase{1234, "1.2K"},
        ConvertCase{12345, "12.3K"}, ConvertCase{99949, "99.9K"}, ConvertCase{99950, "100K"},
        ConvertCase{123456, "123K"}, ConvertCase{999999, "1000K"}, ConvertCase{1000000, "1M"},
        ConvertCase{1500000, "1.5M"}, ConvertCase{2250000000, "2.2B"}, ConvertCase{1e12, "1T"},
        // The two-letter suffixes run from aa at 10^15 to az at 10^90.
        ConvertCase{1e15, "1aa"}, ConvertCase{2.5e18, "2.5ab"}, ConvertCase{4.2e90, "4.2az"},
        ConvertCase{9.99e92, "999az"},
        // Past az the quotient goes out as it is, without a suffix.
        ConvertCase{1e93, "1000"}, ConvertCase{1.5e93, "1500"}));

TEST(UtilityTest, NumbersThatAreNotFiniteStillGiveText) {
    EXPECT_EQ(Utility::Convert(std::nan("")), "NaN");
    EXPECT_EQ(Utility::Convert(INFINITY), "Infinity");
    EXPECT_EQ(Utility::Convert(-INFINITY), "-Infinity");
}

}  // namespace
}  // namespace game
