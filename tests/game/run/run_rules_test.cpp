/*
 * Checks the run's plain arithmetic and naming functions against fixed inputs and results, with no
 * scene or fixture. A gate result passes through ApplyGate and then FloorYears, and both values
 * are compared, so a wrap-around can be told from the floor that follows it.
 */
#include "game/run/run_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace game {
namespace {

// Results wrap in 32 bits: 2^30 x 4 is 2^32, which leaves 0, and 2^30 x 2 leaves INT_MIN. Division
// by zero and INT_MIN / -1 are undefined in C++, so they need fixed answers here, 0 and INT_MIN.
// The floor then lifts everything under 100 to 100.
TEST(RunRules, GateArithmeticWrapsThenFloors) {
    struct Case {
        const char* name;
        int years;
        TypeCalculate operation;
        int value;
        int applied;
        int floored;
    };
    const Case cases[] = {
        {"plus", 250, TypeCalculate::Plus, 50, 300, 300},
        {"plus wraps past the top", INT_MAX, TypeCalculate::Plus, 1, INT_MIN, 100},
        {"minus below the floor", 150, TypeCalculate::Minus, 100, 50, 100},
        {"minus wraps past the bottom", INT_MIN, TypeCalculate::Minus, 1, INT_MAX, INT_MAX},
        {"multiply", 300, TypeCalculate::Multiply, 2, 600, 600},
        {"multiply by zero", 300, TypeCalculate::Multiply, 0, 0, 100},
        {"multiply wraps to zero", 1 << 30, TypeCalculate::Multiply, 4, 0, 100},
        {"multiply wraps negative", 1 << 30, TypeCalculate::Multiply, 2, INT_MIN, 100},
        {"divide truncates", 101, TypeCalculate::Divide, 2, 50, 100},
        {"divide towards zero", -7, TypeCalculate::Divide, 2, -3, 100},
        {"divide by zero", 500, TypeCalculate::Divide, 0, 0, 100},
        {"divide the bottom by -1 wraps", INT_MIN, TypeCalculate::Divide, -1, INT_MIN, 100},
        {"exactly the floor stays", 100, TypeCalculate::Plus, 0, 100, 100},
        {"just under the floor", 99, TypeCalculate::Plus, 0, 99, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int applied = ApplyGate(c.years, c.operation, c.value);
        EXPECT_EQ(applied, c.applied);
        EXPECT_EQ(FloorYears(applied), c.floored);
    }
}

// -18 months are -1.5 years and give -1; rounding down would give -2.
TEST(RunRules, MonthsCountAsWholeYearsTowardsZero) {
    EXPECT_EQ(MonthsToYears(6), 0);
    EXPECT_EQ(MonthsToYears(11), 0);
    EXPECT_EQ(MonthsToYears(12), 1);
    EXPECT_EQ(MonthsToYears(18), 1);
    EXPECT_EQ(MonthsToYears(-18), -1);
}

TEST(RunRules, SignsUnitsAndGoodness) {
    EXPECT_EQ(GateSign(TypeCalculate::Plus), "+");
    EXPECT_EQ(GateSign(TypeCalculate::Minus), "-");
    EXPECT_EQ(GateSign(TypeCalculate::Multiply), "x");
    EXPECT_EQ(GateSign(TypeCalculate::Divide), "\xC3\xB7");
    // A value that is none of the four operations gets an empty sign.
    EXPECT_EQ(GateSign(static_cast<TypeCalculate>(9)), "");
    EXPECT_EQ(TimeUnitName(TypeTimeUnit::Month), "Month");
    EXPECT_EQ(TimeUnitName(TypeTimeUnit::Year), "Year");
    EXPECT_TRUE(IsGoodGate(TypeCalculate::Plus));
    EXPECT_TRUE(IsGoodGate(TypeCalculate::Multiply));
    EXPECT_FALSE(IsGoodGate(TypeCalculate::Minus));
    EXPECT_FALSE(IsGoodGate(TypeCalculate::Divide));
}

// The level counts from 0 and the map from 1: 29 mod 20 is 9, plus 1 gives map 10. For -1 the C++
// remainder is -1, which would give map 0, so the expected 20 needs the remainder brought back
// into 0..19.
TEST(RunRules, MapNumberRepeatsTwentyTemplatesWithBossesAtTenAndTwenty) {
    struct Case {
        int currentLevel;
        int map;
        bool boss;
    };
    const Case cases[] = {{0, 1, false},  {9, 10, true},  {19, 20, true}, {20, 1, false},
                          {29, 10, true}, {39, 20, true}, {-1, 20, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE("currentLevel " + std::to_string(c.currentLevel));
        EXPECT_EQ(MapNumber(c.currentLevel), c.map);
        EXPECT_EQ(IsBossMap(MapNumber(c.currentLevel)), c.boss);
    }
}

}  // namespace
}  // namespace game
