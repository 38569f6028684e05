/*
 * Checks and logs calls into the physics service before handing them to a PhysicsBackend, which
 * does the simulating and ray casting. A new world makes itself current, joins the engine's
 * systems and registers the bodies and colliders already enabled; after that FixedStep drives the
 * backend. Raycasts, gravity and layer changes are validated here because the backend expects
 * usable values. The static current pointer and the missing-world flag are shared by all worlds,
 * so creating or destroying one affects what components find.
 */
#include "engine/physics/physics_world.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_backend.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

// Rays longer than this are cut here: Bullet's casts lose precision over very long segments.
constexpr float kLongestRay = 10000.0f;

bool IsFinite(const glm::vec3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Bad rays usually come every frame from one place, so only the 1st, 2nd, 4th, 8th, ... are logged.
void WarnBadRay(const char* problem, const glm::vec3& origin, const glm::vec3& direction, float maxDistance) {
    // The count is shared by every kind of bad ray. A power of two has a single bit set, so 8 & 7
    // is 0 and logs, while 6 & 5 is 4 and stays silent.
    static uint64_t count = 0;
    ++count;
    if ((count & (count - 1)) != 0) return;
    spdlog::warn(
        "Physics::Raycast from ({}, {}, {}) along ({}, {}, {}) up to {}: {}; no hit ({} such rays so far)",
        origin.x, origin.y, origin.z, direction.x, direction.y, direction.z, maxDistance, problem, count);
}

// The backend masks layer numbers with 31, so without this check layer 32 would silently act as
// layer 0.
bool ValidLayer(int layer, const char* call) {
    if (layer >= 0 && layer < 32) return true;
    spdlog::error("Physics::{}: layer {} is outside 0..31", call, layer);
    return false;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), backend_(std::make_unique<PhysicsBackend>()) {
    if (current_ != nullptr)
        spdlog::error("PhysicsWorld: a second world was created; the newest one is current");
    current_ = this;
    // Rearms ReportMissing, so that a component finding no world after this one is gone gets
    // logged again.
    missingReported_ = false;
    engine.AddSystem(*this);
    // Bodies first, so that the colliders that follow go straight into them.
    std::vector<Rigidbody*> bodies;
    std::vector<Collider*> colliders;
    engine.ForEachLiveComponent([&](Component& component) {
        // Disabled components are left out; a Rigidbody among them registers from its OnEnable.
        if (!component.isActiveAndEnabled()) return;
        if (auto* body = dynamic_cast<Rigidbody*>(&component)) bodies.push_back(body);
        if (auto* collider = dynamic_cast<Collider*>(&component)) colliders.push_back(collider);
    });
    for (Rigidbody* body : bodies) backend_->Register(*body);
    for (Collider* collider : colliders) backend_->Register(*collider);
}

PhysicsWorld::~PhysicsWorld() {
    backend_.reset();
    // The engine may already be gone when a world outlives it.
    if (Engine::HasCurrent() && &Engine::Current() == &engine_) engine_.RemoveSystem(*this);
    // An older world destroyed after a newer one was made must not clear the newer one's pointer.
    if (current_ == this) current_ = nullptr;
}

void PhysicsWorld::ReportMissing(std::string_view what, std::string_view objectName) {
    if (missingReported_) return;
    missingReported_ = true;
    if (objectName.empty()) {
        spdlog::error("{}: no PhysicsWorld is running, so physics does nothing (logged once)", what);
    } else {
        spdlog::error("{} on '{}': no PhysicsWorld is running, so physics does nothing (logged once)", what,
                      objectName);
    }
}

void PhysicsWorld::FixedStep(float step) {
    backend_->Step(step);
}

bool PhysicsWorld::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                           float maxDistance, uint32_t layerMask, QueryTriggerInteraction triggers) {
    // Cleared before any check, so a rejected ray never leaves the caller with the collider of an
    // earlier query.
    hit = RaycastHit{};
    const float length = glm::length(direction);
    if (!IsFinite(origin)) {
        WarnBadRay("the origin is not finite", origin, direction, maxDistance);
        return false;
    }
    // Also catches finite but huge directions: components near 1e30 overflow when squared, which
    // makes the length infinite.
    if (!std::isfinite(length) || length <= 0.0f) {
        WarnBadRay("the direction has no usable length", origin, direction, maxDistance);
        return false;
    }
    // NaN needs its own test because every ordered comparison with it is false. Infinity passes
    // and is cut to kLongestRay below.
    if (std::isnan(maxDistance) || maxDistance < 0.0f) {
        WarnBadRay("the distance is negative or not a number", origin, direction, maxDistance);
        return false;
    }
    // A zero distance is a valid request that hits nothing, so it gets no warning, but the backend
    // requires a positive one.
    if (maxDistance == 0.0f) return false;
    const bool hitTriggers = triggers == QueryTriggerInteraction::UseGlobal
                                 ? queriesHitTriggers_
                                 : triggers == QueryTriggerInteraction::Collide;
    // Dividing by the length keeps maxDistance in world units: direction (0, 0, 5) with distance
    // 10 reaches 10 units, not 50.
    return backend_->Raycast(origin, direction / length, std::min(maxDistance, kLongestRay), layerMask,
                             hitTriggers, hit);
}

int PhysicsWorld::awakeBodyCount() const {
    return backend_->AwakeBodyCount();
}

glm::vec3 PhysicsWorld::gravity() const {
    return backend_->gravity();
}

void PhysicsWorld::SetGravity(const glm::vec3& gravity) {
    if (!IsFinite(gravity)) {
        spdlog::warn("Physics::SetGravity: ({}, {}, {}) is not finite; gravity stays", gravity.x, gravity.y,
                     gravity.z);
        return;
    }
    backend_->SetGravity(gravity);
}

void PhysicsWorld::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (!ValidLayer(layerA, "IgnoreLayerCollision") || !ValidLayer(layerB, "IgnoreLayerCollision")) return;
    // The two flags are opposites, so unequal values mean the pair is already as asked. With
    // ignore true and the layers not colliding, false != true returns early.
    if (backend_->LayersCollide(layerA, layerB) != ignore) return;
    backend_->SetLayersCollide(layerA, layerB, !ignore);
}

bool PhysicsWorld::GetIgnoreLayerCollision(int layerA, int layerB) const {
    // An invalid layer is logged and reported as not ignored.
    if (!ValidLayer(layerA, "GetIgnoreLayerCollision") || !ValidLayer(layerB, "GetIgnoreLayerCollision"))
        return false;
    return !backend_->LayersCollide(layerA, layerB);
}

}  // namespace engine
