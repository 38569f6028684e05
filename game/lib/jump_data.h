#pragma once

#include <glm/vec3.hpp>

namespace game {

// A constant-gravity flight on one axis: displacement u*t + g*t^2/2 from the launch point.
struct JumpData {
    JumpData() = default;
    JumpData(float g, float u) : gravity(g), initialVelocity(u) {}

    float gravity = 0.0f;  // negative for a fall
    float initialVelocity = 0.0f;
};

// The same flight per axis, for objects thrown through space.
struct JumpData3D {
    JumpData3D() = default;
    JumpData3D(const glm::vec3& g, const glm::vec3& u) : gravity(g), initialVelocity(u) {}

    glm::vec3 gravity{0.0f};
    glm::vec3 initialVelocity{0.0f};
};

class JumpDataExtend {
public:
    // The displacement from the launch point after t seconds.
    static glm::vec3 GetPositionAtTime(const JumpData3D& jumpData, float t) {
        return jumpData.initialVelocity * t + 0.5f * jumpData.gravity * t * t;
    }
};

}  // namespace game
