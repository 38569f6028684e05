#pragma once

// Conversions between the engine's glm values and Bullet's; private to the physics sources.
#include <LinearMath/btTransform.h>

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

namespace engine {

inline btVector3 ToBullet(const glm::vec3& v) {
    return {v.x, v.y, v.z};
}
inline btQuaternion ToBullet(const glm::quat& q) {
    return {q.x, q.y, q.z, q.w};
}
inline btTransform ToBullet(const glm::vec3& position, const glm::quat& rotation) {
    return btTransform(ToBullet(rotation), ToBullet(position));
}
inline glm::vec3 ToGlm(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
inline glm::quat ToGlm(const btQuaternion& q) {
    return {q.w(), q.x(), q.y(), q.z()};
}

}  // namespace engine
