#pragma once

#include <cstdint>
#include <glm/vec3.hpp>
#include <memory>
#include <string_view>

#include "engine/core/engine_system.h"
#include "engine/physics/physics.h"

namespace engine {

class Engine;
class PhysicsBackend;

// The physics service: one per engine. Each fixed step it reads kinematic bodies and moved colliders
// from their transforms, simulates exactly that step (gravity (0, -9.81, 0) by default), writes dynamic
// bodies back to their transforms, then calls OnTriggerEnter for the trigger overlaps that are new since
// the previous step. Colliders and bodies already enabled when the world is made join it at once.
class PhysicsWorld final : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    static PhysicsWorld* Current() { return current_; }
    // Logs, once until a world exists again, that a component needed a world that is not there.
    static void ReportMissing(std::string_view what, std::string_view objectName);

    void FixedStep(float step) override;

    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                 uint32_t layerMask, QueryTriggerInteraction triggers);
    bool queriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }
    glm::vec3 gravity() const;
    void SetGravity(const glm::vec3& gravity);
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // Bodies Bullet works on each step: dynamic ones not asleep, and kinematic ones a dynamic body has come
    // near. Kinematic bodies left alone rest, moved by their transforms at almost no cost. For profiling.
    int awakeBodyCount() const;

    // The engine's side of the world, for colliders and bodies.
    PhysicsBackend& backend() { return *backend_; }

private:
    Engine& engine_;
    std::unique_ptr<PhysicsBackend> backend_;
    bool queriesHitTriggers_ = true;

    static inline PhysicsWorld* current_ = nullptr;
    static inline bool missingReported_ = false;
};

}  // namespace engine
