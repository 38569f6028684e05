/*
 * Connects a Rigidbody component to its Bullet body through proxy_, which is non-null while the
 * component is registered with a backend. Enabling registers it with the current world; disabling
 * or destroying it unregisters it. Setters for mass, drag, gravity and the kinematic flag store
 * the value and have the backend reconfigure a registered body. Velocities, forces and torques go
 * straight to Bullet and wake the body, but kinematic bodies ignore them, as their motion comes
 * from their transform.
 */
#include "engine/physics/rigidbody.h"

#include <spdlog/spdlog.h>

#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/physics_backend.h"
#include "engine/physics/physics_world.h"

namespace engine {

namespace {
bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
}  // namespace

// Copies the settings only. The proxy must not be shared, since each Rigidbody unregisters its own
// on destruction, and the velocities are not carried over either.
Rigidbody::Rigidbody(const Rigidbody& other)
    : Component(other),
      mass_(other.mass_),
      drag_(other.drag_),
      angularDrag_(other.angularDrag_),
      useGravity_(other.useGravity_),
      isKinematic_(other.isKinematic_) {}

Rigidbody::~Rigidbody() {
    // Goes through the proxy's own backend rather than the current world, because a newer world
    // may have become current since registration.
    if (proxy_ != nullptr) proxy_->backend->Unregister(*this);
}

void Rigidbody::OnEnable() {
    if (PhysicsWorld* world = PhysicsWorld::Current()) {
        world->backend().Register(*this);
    } else {
        PhysicsWorld::ReportMissing("Rigidbody", gameObject().name());
    }
}

void Rigidbody::OnDisable() {
    if (proxy_ != nullptr) proxy_->backend->Unregister(*this);
}

void Rigidbody::SetMass(float mass) {
    // The isfinite test comes first in meaning as well as order: NaN <= 0 is false, so the range
    // test alone would let NaN through.
    if (!std::isfinite(mass) || mass <= 0.0f) {
        spdlog::warn("Rigidbody on '{}': mass {} is not positive; it stays {}", gameObject().name(), mass,
                     mass_);
        return;
    }
    mass_ = mass;
    // Without a proxy the stored value is enough; there is no Bullet body to update.
    if (proxy_ != nullptr) proxy_->backend->Reconfigure(*this);
}

void Rigidbody::SetDrag(float drag) {
    if (!std::isfinite(drag) || drag < 0.0f) {
        spdlog::warn("Rigidbody on '{}': drag {} is negative or not finite; it stays {}", gameObject().name(),
                     drag, drag_);
        return;
    }
    drag_ = drag;
    if (proxy_ != nullptr) proxy_->backend->Reconfigure(*this);
}

void Rigidbody::SetAngularDrag(float angularDrag) {
    if (!std::isfinite(angularDrag) || angularDrag < 0.0f) {
        spdlog::warn("Rigidbody on '{}': angular drag {} is negative or not finite; it stays {}",
                     gameObject().name(), angularDrag, angularDrag_);
        return;
    }
    angularDrag_ = angularDrag;
    if (proxy_ != nullptr) proxy_->backend->Reconfigure(*this);
}

void Rigidbody::SetUseGravity(bool useGravity) {
    if (useGravity == useGravity_) return;
    useGravity_ = useGravity;
    if (proxy_ != nullptr) proxy_->backend->Reconfigure(*this);
}

void Rigidbody::SetIsKinematic(bool isKinematic) {
    if (isKinematic == isKinematic_) return;
    isKinematic_ = isKinematic;
    if (proxy_ != nullptr) proxy_->backend->Reconfigure(*this);
}

glm::vec3 Rigidbody::velocity() const {
    // A registered body's velocity is asked of the backend, which derives it from the last move
    // for a kinematic one. The stored member serves only while unregistered.
    return proxy_ != nullptr ? proxy_->backend->VelocityOf(*proxy_) : velocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& velocity) {
    if (!Accepts(velocity, "velocity")) return;
    if (proxy_ == nullptr) {
        // Kept in the member while there is no Bullet body, so velocity() returns it.
        velocity_ = velocity;
    } else if (!proxy_->kinematic) {
        proxy_->body->setLinearVelocity(ToBullet(velocity));
        // Bullet does not move a sleeping body, so a new velocity would have no effect until
        // something else woke it.
        proxy_->body->activate(true);
    }
}

glm::vec3 Rigidbody::angularVelocity() const {
    return proxy_ != nullptr ? proxy_->backend->AngularVelocityOf(*proxy_) : angularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& angularVelocity) {
    if (!Accepts(angularVelocity, "angular velocity")) return;
    if (proxy_ == nullptr) {
        angularVelocity_ = angularVelocity;
    } else if (!proxy_->kinematic) {
        proxy_->body->setAngularVelocity(ToBullet(angularVelocity));
        proxy_->body->activate(true);
    }
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
    // A force on an unregistered body is dropped, not saved for when it is enabled.
    if (!Accepts(force, "force") || proxy_ == nullptr || proxy_->kinematic) return;
    btRigidBody& body = *proxy_->body;
    const btVector3 value = ToBullet(force);
    switch (mode) {
        case ForceMode::Force:
            // Bullet accumulates forces and applies them during the next step, whereas the impulse
            // and velocity modes below change the velocity at once.
            body.applyCentralForce(value);
            break;
        case ForceMode::Acceleration:
            // Bullet divides the force by the mass again, so the mass cancels out: a value of 2 on
            // a mass of 4 gives a force of 8 and an acceleration of 2.
            body.applyCentralForce(value * mass_);
            break;
        case ForceMode::Impulse:
            body.applyCentralImpulse(value);
            break;
        case ForceMode::VelocityChange:
            body.setLinearVelocity(body.getLinearVelocity() + value);
            break;
    }
    body.activate(true);
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
    if (!Accepts(torque, "torque") || proxy_ == nullptr || proxy_->kinematic) return;
    btRigidBody& body = *proxy_->body;
    const btVector3 value = ToBullet(torque);
    switch (mode) {
        case ForceMode::Force:
            body.applyTorque(value);
            break;
        case ForceMode::Acceleration:
            // Angular inertia differs by axis, so no single factor like the mass would do. One
            // step's worth of velocity is added directly instead: a value of 5 with a 0.02 s step
            // adds 0.1 rad/s.
            body.setAngularVelocity(body.getAngularVelocity() + value * Time::fixedDeltaTime());
            break;
        case ForceMode::Impulse:
            body.applyTorqueImpulse(value);
            break;
        case ForceMode::VelocityChange:
            body.setAngularVelocity(body.getAngularVelocity() + value);
            break;
    }
    body.activate(true);
}

bool Rigidbody::IsSleeping() const {
    // Resting kinematic bodies also sleep inside Bullet, but only to save work, so they are
    // reported as not sleeping.
    return proxy_ != nullptr && !proxy_->kinematic && proxy_->body->getActivationState() == ISLAND_SLEEPING;
}

// Guards the velocity, force and torque entry points: one NaN or infinity reaching Bullet would
// spread into the body's pose.
bool Rigidbody::Accepts(const glm::vec3& value, const char* what) const {
    if (IsFinite(value)) return true;
    spdlog::warn("Rigidbody on '{}': {} ({}, {}, {}) is not finite; ignored", gameObject().name(), what,
                 value.x, value.y, value.z);
    return false;
}

}  // namespace engine
