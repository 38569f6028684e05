#include "game/core/utility.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "common/param_names.h"

namespace game {
namespace {

struct ConvertCase {
    const char* name;
    double input;
    const char* text;
};

using engine::testing::PrintTo;

class ConvertTest : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(ConvertTest, WritesTheShortLabel) {
    EXPECT_EQ(Utility::Convert(GetParam().input), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ConvertTest,
    ::testing::Values(
        // Below 1000: whole numbers, halves to even, negatives through the same branch.
        ConvertCase{"Of0", 0, "0"}, ConvertCase{"Of12_5", 12.5, "12"}, ConvertCase{"Of13_5", 13.5, "14"},
        ConvertCase{"Of999_4", 999.4, "999"}, ConvertCase{"Of999_5", 999.5, "1000"},
        ConvertCase{"OfMinus0_4", -0.4, "0"}, ConvertCase{"OfMinus12_5", -12.5, "-12"},
        ConvertCase{"OfMinus2500000", -2500000, "-2500000"},
        // One decimal below 100 of the unit, none from 100 up; the threshold reads the unrounded value.
        ConvertCase{"Of1000", 1000, "1K"}, ConvertCase{"Of1050", 1050, "1K"},
        ConvertCase{"Of1234", 1234, "1.2K"}, ConvertCase{"Of12345", 12345, "12.3K"},
        ConvertCase{"Of99949", 99949, "99.9K"}, ConvertCase{"Of99950", 99950, "100K"},
        ConvertCase{"Of123456", 123456, "123K"}, ConvertCase{"Of999999", 999999, "1000K"},
        ConvertCase{"Of1000000", 1000000, "1M"}, ConvertCase{"Of1500000", 1500000, "1.5M"},
        ConvertCase{"Of2250000000", 2250000000, "2.2B"}, ConvertCase{"Of1e12", 1e12, "1T"},
        // The two-letter suffixes run from aa at 10^15 to az at 10^90.
        ConvertCase{"Of1e15", 1e15, "1aa"}, ConvertCase{"Of2_5e18", 2.5e18, "2.5ab"},
        ConvertCase{"Of4_2e90", 4.2e90, "4.2az"}, ConvertCase{"Of9_99e92", 9.99e92, "999az"},
        // Past az the quotient goes out as it is, without a suffix.
        ConvertCase{"Of1e93", 1e93, "1000"}, ConvertCase{"Of1_5e93", 1.5e93, "1500"}),
    engine::testing::kCaseName);

TEST(UtilityTest, NumbersThatAreNotFiniteStillGiveText) {
    EXPECT_EQ(Utility::Convert(std::nan("")), "NaN");
    EXPECT_EQ(Utility::Convert(INFINITY), "Infinity");
    EXPECT_EQ(Utility::Convert(-INFINITY), "-Infinity");
}

}  // namespace
}  // namespace game
