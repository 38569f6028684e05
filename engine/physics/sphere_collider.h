#pragma once

#include "engine/physics/collider.h"

namespace engine {

// A sphere around the collider's centre; under a non-uniform scale it takes the largest axis.
class SphereCollider final : public Collider {
public:
    SphereCollider() = default;
    explicit SphereCollider(float radius) : radius_(radius) {}

    float radius() const { return radius_; }
    void SetRadius(float radius);
    ColliderShape shape() const override;

private:
    float radius_ = 0.5f;
};

}  // namespace engine
