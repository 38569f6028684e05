/*
 * Holds the box's full extents and rebuilds the registered shape whenever they are set.
 */
#include "engine/physics/box_collider.h"

namespace engine {

void BoxCollider::SetSize(const glm::vec3& size) {
    // Axes are checked separately: (-2, NaN, 3) over (1, 1, 1) gives (2, 1, 3).
    size_ = {CheckedExtent(size.x, size_.x, "size x"), CheckedExtent(size.y, size_.y, "size y"),
             CheckedExtent(size.z, size_.z, "size z")};
    ShapeChanged();
}

ColliderShape BoxCollider::shape() const {
    ColliderShape shape;
    shape.kind = ColliderShape::Kind::Box;
    shape.size = size_;
    return shape;
}

}  // namespace engine
