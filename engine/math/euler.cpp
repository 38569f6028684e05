#include "engine/math/euler.h"

#include <cmath>
#include <glm/gtc/constants.hpp>
#include <glm/mat3x3.hpp>

namespace engine {

namespace {

float WrapDegrees(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0.0f) wrapped += 360.0f;
    // fmod of a tiny negative value can round up to exactly 360.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

glm::quat QuaternionFromEuler(const glm::vec3& degrees) {
    const glm::vec3 radians = glm::radians(degrees);
    const glm::quat qx = glm::angleAxis(radians.x, glm::vec3(1, 0, 0));
    const glm::quat qy = glm::angleAxis(radians.y, glm::vec3(0, 1, 0));
    const glm::quat qz = glm::angleAxis(radians.z, glm::vec3(0, 0, 1));
    return glm::normalize(qy * qx * qz);
}

glm::vec3 EulerFromQuaternion(const glm::quat& rotation) {
    // With R = Ry * Rx * Rz: R[1][2] = -sin x, R[0][2] = sin y cos x, R[2][2] = cos y cos x,
    // R[1][0] = cos x sin z, R[1][1] = cos x cos z (row, column). glm matrices index [column][row].
    const glm::mat3 m = glm::mat3_cast(glm::normalize(rotation));
    const float sinX = glm::clamp(-m[2][1], -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y;
    float z;
    if (std::abs(sinX) < 0.99999f) {
        y = std::atan2(m[2][0], m[2][2]);
        z = std::atan2(m[0][1], m[1][1]);
    } else {
        // Gimbal lock: z and y turn about the same axis; put it all into y.
        y = std::atan2(-m[0][2], m[0][0]);
        z = 0.0f;
    }
    return {WrapDegrees(glm::degrees(x)), WrapDegrees(glm::degrees(y)), WrapDegrees(glm::degrees(z))};
}

}  // namespace engine
