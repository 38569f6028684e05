/*
 * Resolves a hit's scene objects on demand from its collider pointer, so a hit without a collider
 * gives null from each accessor, and the collider must still be alive.
 */
#include "engine/physics/raycast_hit.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

GameObject* RaycastHit::gameObject() const {
    return collider != nullptr ? &collider->gameObject() : nullptr;
}

Rigidbody* RaycastHit::rigidbody() const {
    return collider != nullptr ? collider->attachedRigidbody() : nullptr;
}

Transform* RaycastHit::transform() const {
    if (collider == nullptr) return nullptr;
    if (Rigidbody* body = rigidbody()) return &body->transform();
    return &collider->transform();
}

}  // namespace engine
