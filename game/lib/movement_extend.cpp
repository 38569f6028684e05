/*
 * Solves constant-gravity flights for gravity and launch velocity, and evaluates Bézier curves as
 * weighted sums of their points. Flights with a turning point are split there: distance from rest
 * grows with the square of time, so the two parts last in proportion to the square roots of their
 * distances. Both curve overloads share one template, whose weights come from nCi.
 */
#include "game/lib/movement_extend.h"

#include <algorithm>
#include <cmath>

namespace game {
namespace {

// One axis that turns at offset o (relative to its start) and ends at delta, reaching o at the turn.
JumpData TurningAxis(float delta, float o, float t) {
    // No turning point: constant speed, which also avoids dividing by a zero offset.
    if (o == 0.0f) return {0.0f, delta / t};
    // For o = 4, delta = 3, t = 3 the root is 0.5, so the turn comes at 2, with gravity -2 and
    // velocity 4.
    const float t1 = t / (1.0f + std::sqrt(std::abs((delta - o) / o)));
    return {-2.0f * o / (t1 * t1), 2.0f * o / t1};
}

// The Bernstein basis weight of point i among n + 1 points.
float BezierWeight(float t, int n, int i) {
    // std::pow(0, 0) is 1, so at t = 0 and t = 1 the curve meets its end points.
    return MovementExtend::nCi(static_cast<float>(n), static_cast<float>(i)) *
           std::pow(1.0f - t, static_cast<float>(n - i)) * std::pow(t, static_cast<float>(i));
}

template <class V>
V Bezier(float t, std::span<const V> p) {
    V sum(0.0f);
    // An empty span gives n = -1, so the loop is skipped and the sum stays zero.
    const int n = static_cast<int>(p.size()) - 1;
    for (int i = 0; i <= n; ++i) sum += BezierWeight(t, n, i) * p[static_cast<size_t>(i)];
    return sum;
}

}  // namespace

JumpData MovementExtend::CalculateJumpData(float h, float p, float t) {
    // Written as negated comparisons so that NaN is rejected too.
    if (!(t > 0.0f) || !(h > 0.0f)) return {};
    const float fall = std::max(0.0f, (h - p) / h);
    const float t1 = t / (1.0f + std::sqrt(fall));
    const float gravity = -2.0f * h / (t1 * t1);
    return {gravity, 2.0f * h / t1};
}

JumpData3D MovementExtend::CalculateJumpData(const glm::vec3& start, const glm::vec3& end,
                                             const glm::vec3& offset, float t) {
    if (!(t > 0.0f)) return {};
    const glm::vec3 delta = end - start;
    const JumpData x = TurningAxis(delta.x, offset.x, t);
    const JumpData z = TurningAxis(delta.z, offset.z, t);
    // This gravity would drop an object from start.y + offset.y to 0 in time t; the velocity below
    // is then solved to land on delta.y. A height of 4 and t = 2 give -2.
    const float gravityY = -2.0f * (start.y + offset.y) / (t * t);
    const float velocityY = (delta.y - 0.5f * gravityY * t * t) / t;
    return {{x.gravity, gravityY, z.gravity}, {x.initialVelocity, velocityY, z.initialVelocity}};
}

glm::vec3 MovementExtend::CalculateQuadraticVelocity(float t, const glm::vec3& p0, const glm::vec3& p1,
                                                     const glm::vec3& p2) {
    const float s = std::clamp(t, 0.0f, 1.0f);
    return 2.0f * (1.0f - s) * (p1 - p0) + 2.0f * s * (p2 - p1);
}

float MovementExtend::CalculateBezier(float t, std::span<const float> p) {
    return Bezier(t, p);
}

glm::vec3 MovementExtend::CalculateBezier(float t, std::span<const glm::vec3> p) {
    return Bezier(t, p);
}

float MovementExtend::nCi(float n, float i) {
    const double whole = std::round(n);
    const double pick = std::round(i);
    if (pick < 0.0 || pick > whole) return 0.0f;
    // One factor at a time in double, so the result stays exact where n! alone would overflow.
    const double k = std::min(pick, whole - pick);
    double result = 1.0;
    // Each step yields a whole binomial coefficient: for 5 over 2 the result goes 1, 4, 10.
    for (double j = 1.0; j <= k; j += 1.0) result = result * (whole - k + j) / j;
    return static_cast<float>(std::round(result));
}

float MovementExtend::factorial(float n) {
    float result = 1.0f;
    // From 35 on the product exceeds the float range and becomes infinity.
    for (float k = 2.0f; k <= std::round(n); k += 1.0f) result *= k;
    return result;
}

}  // namespace game
