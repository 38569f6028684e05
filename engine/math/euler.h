#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

// Euler angles in degrees, applied z first, then x, then y (so yaw is outermost, as a character
// turning on the ground expects). Reading gives each angle in [0, 360).
glm::quat QuaternionFromEuler(const glm::vec3& degrees);
glm::vec3 EulerFromQuaternion(const glm::quat& rotation);

}  // namespace engine
