#pragma once

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

namespace game {

// Component-wise products, for scaling offsets per axis.
class VectorExtend {
public:
    static glm::vec3 Multi(const glm::vec3& a, const glm::vec3& b) { return a * b; }
    static glm::vec2 Multi(const glm::vec2& a, const glm::vec2& b) { return a * b; }
    static glm::vec3 Multi(const glm::vec3& a, float x, float y, float z) { return a * glm::vec3(x, y, z); }
};

}  // namespace game
