#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <limits>

#include "engine/physics/raycast_hit.h"

namespace engine {

// Whether a query meets triggers: UseGlobal follows Physics::queriesHitTriggers().
enum class QueryTriggerInteraction : uint8_t { UseGlobal, Ignore, Collide };

// Front of the running PhysicsWorld. Without one, each call logs an error and does nothing.
class Physics {
public:
    // Layer masks have bit n set for layer n (GameObject::layer(), 0..31).
    static constexpr uint32_t kDefaultRaycastLayers = 0xFFFFFFFFu;
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    // The nearest collider on the masked layers along the ray. By default rays meet triggers too, since
    // the game looks for enemies whose colliders may be triggers. Colliders holding the origin are not met.
    // Colliders are where the last fixed step left them. A zero or non-finite direction, a NaN origin or a
    // negative or NaN distance is a caller's mistake: it logs a warning and returns false.
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                        float maxDistance = kInfinity, uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                        uint32_t layerMask = kDefaultRaycastLayers,
                        QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);

    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool hit);
    static glm::vec3 gravity();
    static void SetGravity(const glm::vec3& gravity);
    // Layers that ignore each other neither block each other nor report trigger overlaps.
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace engine
