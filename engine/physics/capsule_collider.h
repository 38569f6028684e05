#pragma once

#include "engine/physics/collider.h"

namespace engine {

// A capsule along the local y axis: `height` runs end to end, caps included, so it is never shorter
// than a sphere of the radius. The radius scales with the larger of x and z, the height with y.
class CapsuleCollider final : public Collider {
public:
    CapsuleCollider() = default;
    CapsuleCollider(float radius, float height) : radius_(radius), height_(height) {}

    float radius() const { return radius_; }
    void SetRadius(float radius);
    float height() const { return height_; }
    void SetHeight(float height);
    ColliderShape shape() const override;

private:
    float radius_ = 0.5f;
    float height_ = 2.0f;
};

}  // namespace engine
