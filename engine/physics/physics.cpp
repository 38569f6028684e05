/*
 * Forwards static calls to the current PhysicsWorld, looked up afresh each time, so no world is
 * held between calls. World() reports a missing one under the call's name and returns null; the
 * caller then falls back to a miss, a default value or no action. The setters store nothing here,
 * so a value set without a world is dropped.
 */
#include "engine/physics/physics.h"

#include "engine/physics/physics_world.h"

namespace engine {

namespace {
PhysicsWorld* World(const char* call) {
    PhysicsWorld* world = PhysicsWorld::Current();
    if (world == nullptr) PhysicsWorld::ReportMissing(call, {});
    return world;
}
}  // namespace

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    PhysicsWorld* world = World("Physics::Raycast");
    if (world == nullptr) {
        // Overwrites what an earlier query left in hit, so no stale collider remains.
        hit = RaycastHit{};
        return false;
    }
    return world->Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                      uint32_t layerMask, QueryTriggerInteraction triggers) {
    RaycastHit hit;
    // The hit is worked out in full and dropped: this overload saves the caller a variable, not
    // work.
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::queriesHitTriggers() {
    PhysicsWorld* world = World("Physics::queriesHitTriggers");
    // True without a world, whereas gravity() then gives zero and GetIgnoreLayerCollision() false.
    return world == nullptr || world->queriesHitTriggers();
}

void Physics::SetQueriesHitTriggers(bool hit) {
    if (PhysicsWorld* world = World("Physics::SetQueriesHitTriggers")) world->SetQueriesHitTriggers(hit);
}

glm::vec3 Physics::gravity() {
    PhysicsWorld* world = World("Physics::gravity");
    return world != nullptr ? world->gravity() : glm::vec3(0.0f);
}

void Physics::SetGravity(const glm::vec3& gravity) {
    if (PhysicsWorld* world = World("Physics::SetGravity")) world->SetGravity(gravity);
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (PhysicsWorld* world = World("Physics::IgnoreLayerCollision"))
        world->IgnoreLayerCollision(layerA, layerB, ignore);
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    PhysicsWorld* world = World("Physics::GetIgnoreLayerCollision");
    return world != nullptr && world->GetIgnoreLayerCollision(layerA, layerB);
}

}  // namespace engine
