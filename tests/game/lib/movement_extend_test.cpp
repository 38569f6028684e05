/*
 * Checks the jump and curve formulas against values worked out by hand. The jump tests compute
 * gravity and start velocity from a height, an end and a time, then feed them back through
 * GetPositionAtTime to see where the flight goes. The curve tests cover the factorial and binomial
 * helpers, the Bezier sum and the quadratic velocity, including inputs outside the normal range.
 * No engine or shared state is needed, so the tests are independent of each other.
 */
#include "game/lib/movement_extend.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace game::testing {
namespace {

TEST(MovementExtendTest, JumpPeaksAtHalfTimeAndLandsOnTheGround) {
    // Peak height 2, landing height 0, flight time 2. With gravity -4 and velocity 4 the height is
    // 4 - 2 = 2 after one second and 8 - 8 = 0 after two.
    const JumpData jump = MovementExtend::CalculateJumpData(2.0f, 0.0f, 2.0f);
    EXPECT_FLOAT_EQ(jump.gravity, -4.0f);
    EXPECT_FLOAT_EQ(jump.initialVelocity, 4.0f);

    const JumpData3D onY({0.0f, jump.gravity, 0.0f}, {0.0f, jump.initialVelocity, 0.0f});
    EXPECT_FLOAT_EQ(JumpDataExtend::GetPositionAtTime(onY, 1.0f).y, 2.0f);
    EXPECT_FLOAT_EQ(JumpDataExtend::GetPositionAtTime(onY, 2.0f).y, 0.0f);
}

// Numbers that admit no jump give a defined flight instead of a NaN.
TEST(MovementExtendTest, JumpsWithoutASolutionStayFinite) {
    struct Case {
        float h, p, t, gravity, velocity;
    };
    const Case cases[] = {
        {2.0f, 3.0f, 2.0f, -1.0f, 2.0f},  // landing above the peak: rises to h over the whole time
        {0.0f, 0.0f, 1.0f, 0.0f, 0.0f},   // no rise: h would divide by zero
        {-1.0f, 0.0f, 1.0f, 0.0f, 0.0f},
        {2.0f, 0.0f, 0.0f, 0.0f, 0.0f},  // no time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "h=" << c.h << " p=" << c.p << " t=" << c.t);
        const JumpData jump = MovementExtend::CalculateJumpData(c.h, c.p, c.t);
        EXPECT_FLOAT_EQ(jump.gravity, c.gravity);
        EXPECT_FLOAT_EQ(jump.initialVelocity, c.velocity);
    }
}

TEST(MovementExtendTest, ThrowEndsAtTheTargetWithUniformMotionOnAxesWithoutOffset) {
    const glm::vec3 start(1.0f, 2.0f, 0.0f);
    const glm::vec3 end(5.0f, 0.0f, -3.0f);
    // The third argument is an offset per axis. z has none, so it covers -3 in 2 s at a steady
    // -1.5.
    const JumpData3D jump = MovementExtend::CalculateJumpData(start, end, {4.0f, 1.0f, 0.0f}, 2.0f);

    EXPECT_FLOAT_EQ(jump.gravity.z, 0.0f);
    EXPECT_FLOAT_EQ(jump.initialVelocity.z, -1.5f);
    // x turns at its offset, which is also where it ends, so the turn comes at the very end.
    EXPECT_FLOAT_EQ(jump.gravity.x, -2.0f);
    EXPECT_FLOAT_EQ(jump.initialVelocity.x, 4.0f);
    EXPECT_FLOAT_EQ(jump.gravity.y, -1.5f);
    // The result is relative to the start point: (4, -2, -3) is end minus start.
    const glm::vec3 landed = JumpDataExtend::GetPositionAtTime(jump, 2.0f);
    EXPECT_FLOAT_EQ(landed.x, 4.0f);
    EXPECT_FLOAT_EQ(landed.y, -2.0f);
    EXPECT_FLOAT_EQ(landed.z, -3.0f);
    EXPECT_FLOAT_EQ(JumpDataExtend::GetPositionAtTime(jump, 1.0f).z, -1.5f);

    // Zero time leaves nothing to divide by, so the result is a flight that stays put.
    const JumpData3D instant = MovementExtend::CalculateJumpData(start, end, {4.0f, 1.0f, 0.0f}, 0.0f);
    EXPECT_EQ(instant.gravity, glm::vec3(0.0f));
    EXPECT_EQ(instant.initialVelocity, glm::vec3(0.0f));
}

TEST(MovementExtendTest, QuadraticVelocityClampsTimeAndMatchesTheCurvesSlope) {
    const glm::vec3 p0(0.0f), p1(1.0f, 2.0f, 0.0f), p2(3.0f, 0.0f, 1.0f);
    // Time 1.5 counts as 1 and gives the end slope (4, -4, 2); time -1 counts as 0 and gives the
    // start slope (2, 4, 0).
    EXPECT_EQ(MovementExtend::CalculateQuadraticVelocity(1.5f, p0, p1, p2), 2.0f * (p2 - p1));
    EXPECT_EQ(MovementExtend::CalculateQuadraticVelocity(-1.0f, p0, p1, p2), 2.0f * (p1 - p0));

    const std::vector<glm::vec3> points{p0, p1, p2};
    const float e = 1e-3f;
    // A central difference has no error of its own on a quadratic, only float rounding. A much
    // smaller e would magnify that rounding beyond the tolerance.
    const glm::vec3 slope = (MovementExtend::CalculateBezier(0.3f + e, points) -
                             MovementExtend::CalculateBezier(0.3f - e, points)) /
                            (2.0f * e);
    const glm::vec3 velocity = MovementExtend::CalculateQuadraticVelocity(0.3f, p0, p1, p2);
    for (int axis = 0; axis < 3; ++axis) EXPECT_NEAR(slope[axis], velocity[axis], 1e-2f);
}

TEST(MovementExtendTest, FactorialAndBinomialAreTheStandardOnes) {
    struct Factorial {
        float n, expected;
    };
    // The first entry names its type so that the list's element type can be deduced. A negative n
    // gives 1, like 0.
    for (const Factorial& c : {Factorial{-2, 1}, {0, 1}, {1, 1}, {4, 24}, {5, 120}, {10, 3628800}}) {
        EXPECT_FLOAT_EQ(MovementExtend::factorial(c.n), c.expected) << "n=" << c.n;
    }
    struct Binomial {
        float n, i, expected;
    };
    // 40 factorial is about 8e47, beyond the range of a float, so the 40 over 20 row fails if the
    // binomial is built from float factorials. An i outside 0 to n gives 0.
    for (const Binomial& c : {Binomial{4, 2, 6},
                              {5, 0, 1},
                              {5, 5, 1},
                              {10, 3, 120},
                              {40, 20, 137846528820.0f},
                              {4, 5, 0},
                              {4, -1, 0}}) {
        EXPECT_FLOAT_EQ(MovementExtend::nCi(c.n, c.i), c.expected) << "n=" << c.n << " i=" << c.i;
    }
}

TEST(MovementExtendTest, BezierIsTheBernsteinSum) {
    struct Case {
        std::vector<float> points;
        float t, expected;
    };
    // No points give 0 and one point is constant. For four points at t = 0.5 the weights are 1/8,
    // 3/8, 3/8 and 1/8, so 0, 0, 3, 3 gives 3 * 4/8 = 1.5.
    const Case cases[] = {
        {{}, 0.5f, 0.0f},
        {{7.0f}, 0.3f, 7.0f},
        {{0.0f, 4.0f}, 0.25f, 1.0f},
        {{0.0f, 2.0f, 0.0f}, 0.5f, 1.0f},
        {{0.0f, 0.0f, 3.0f, 3.0f}, 0.5f, 1.5f},
        {{2.0f, 9.0f, -4.0f, 5.0f}, 0.0f, 2.0f},
        {{2.0f, 9.0f, -4.0f, 5.0f}, 1.0f, 5.0f},
    };
    for (const Case& c : cases) {
        EXPECT_FLOAT_EQ(MovementExtend::CalculateBezier(c.t, c.points), c.expected)
            << c.points.size() << " points at t=" << c.t;
    }
}

}  // namespace
}  // namespace game::testing
