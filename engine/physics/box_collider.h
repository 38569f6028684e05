#pragma once

#include "engine/physics/collider.h"

namespace engine {

// An oriented box around the collider's centre.
class BoxCollider final : public Collider {
public:
    BoxCollider() = default;
    explicit BoxCollider(const glm::vec3& size) : size_(size) {}

    const glm::vec3& size() const { return size_; }
    void SetSize(const glm::vec3& size);
    ColliderShape shape() const override;

private:
    glm::vec3 size_{1.0f};
};

}  // namespace engine
