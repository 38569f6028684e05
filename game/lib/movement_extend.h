#pragma once

#include <glm/vec3.hpp>
#include <span>

#include "game/lib/jump_data.h"

namespace game {

// Flight arithmetic for thrown and jumping objects. Numbers that admit no flight never give NaN:
// no time (t <= 0) or no rise (h <= 0) gives a flight that stays at rest, and a landing above the peak
// (p > h) is taken as a landing on the peak, so the flight rises to h over the whole time.
class MovementExtend {
public:
    // Rises from 0 to the peak h and comes down to p at time t.
    static JumpData CalculateJumpData(float h, float p, float t);
    // Per axis from start to end in time t: x and z reach `offset` (relative to start) at their turning
    // point, or move uniformly when that offset is 0; y falls from the height start.y + offset.y.
    static JumpData3D CalculateJumpData(const glm::vec3& start, const glm::vec3& end, const glm::vec3& offset,
                                        float t);
    // The derivative of the quadratic curve p0 -> p2 with control point p1, at t clamped to 0..1.
    static glm::vec3 CalculateQuadraticVelocity(float t, const glm::vec3& p0, const glm::vec3& p1,
                                                const glm::vec3& p2);

    // The Bézier curve through the control points at t (0 for no points, the point itself for one).
    static float CalculateBezier(float t, std::span<const float> p);
    static glm::vec3 CalculateBezier(float t, std::span<const glm::vec3> p);
    // Binomial coefficient and factorial of whole numbers: arguments are rounded to the nearest whole
    // number; nCi is 0 when i lies outside 0..n, and factorial is 1 for n <= 1.
    static float nCi(float n, float i);
    static float factorial(float n);
};

}  // namespace game
