/*
 * Links a collider component to the physics backend through proxy_, which is set while the
 * collider is registered. Enabling registers it with the current world; later changes and removal
 * go to the backend that holds it, whichever world is current by then. Without a proxy, the
 * setters only store values, which the next registration reads.
 */
#include "engine/physics/collider.h"

#include <spdlog/spdlog.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/physics/physics_backend.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody.h"

namespace engine {

Collider::~Collider() {
    // The backend's destructor clears proxy_, so a collider that outlives its world skips this.
    if (proxy_ != nullptr) proxy_->backend->Unregister(*this);
}

void Collider::SetCenter(const glm::vec3& center) {
    if (!std::isfinite(center.x) || !std::isfinite(center.y) || !std::isfinite(center.z)) {
        spdlog::warn("Collider on '{}': centre ({}, {}, {}) is not finite; it stays", gameObject().name(),
                     center.x, center.y, center.z);
        return;
    }
    center_ = center;
    ShapeChanged();
}

void Collider::SetIsTrigger(bool isTrigger) {
    if (isTrigger == isTrigger_) return;
    isTrigger_ = isTrigger;
    ShapeChanged();
}

Rigidbody* Collider::attachedRigidbody() const {
    for (const Transform* at = &transform(); at != nullptr; at = at->parent()) {
        Rigidbody* body = at->gameObject().GetComponent<Rigidbody>();
        // A disabled body is passed over and the search goes on to the parents.
        if (body != nullptr && body->isActiveAndEnabled()) return body;
    }
    return nullptr;
}

void Collider::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->backend().Register(*this);
    } else {
        PhysicsWorld::ReportMissing("Collider", gameObject().name());
    }
}

void Collider::OnDisable() {
    if (proxy_ != nullptr) proxy_->backend->Unregister(*this);
}

void Collider::ShapeChanged() {
    // Rebuild detaches and attaches again, which reads shape, centre and trigger flag afresh.
    if (proxy_ != nullptr) proxy_->backend->Rebuild(*this);
}

float Collider::CheckedExtent(float value, float current, const char* what) const {
    if (std::isfinite(value)) return std::abs(value);
    spdlog::warn("Collider on '{}': {} {} is not finite; it stays {}", gameObject().name(), what, value,
                 current);
    return current;
}

}  // namespace engine
