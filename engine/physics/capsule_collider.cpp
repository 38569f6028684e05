/*
 * Keeps a capsule's radius and end-to-end height, rebuilding the registered shape on each set.
 */
#include "engine/physics/capsule_collider.h"

namespace engine {

void CapsuleCollider::SetRadius(float radius) {
    radius_ = CheckedExtent(radius, radius_, "radius");
    ShapeChanged();
}

void CapsuleCollider::SetHeight(float height) {
    // May be below twice the radius: the backend then builds a sphere, as for radius 1, height 1.
    height_ = CheckedExtent(height, height_, "height");
    ShapeChanged();
}

ColliderShape CapsuleCollider::shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Capsule;
    shape.radius = radius_;
    shape.height = height_;
    return shape;
}

}  // namespace engine
