#pragma once

// The Bullet side of the physics world. Private to the physics sources (and the benchmarks that compare
// it with plain Bullet): game code reaches physics through physics.h, collider.h and rigidbody.h.
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/physics/trigger_tracker.h"

namespace engine {

class Collider;
class PhysicsBackend;
class Rigidbody;
class Transform;
struct BodyProxy;

struct Pose {
    glm::vec3 position{0.0f};
    glm::quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    bool operator==(const Pose&) const = default;
};

// A registered collider. Static colliders and triggers own a collision object; solid colliders of a body
// are children of the body's compound shape instead.
struct ColliderProxy {
    PhysicsBackend* backend = nullptr;
    Collider* collider = nullptr;
    uint32_t id = 0;   // registration order: keys overlaps and orders their callbacks
    size_t index = 0;  // in the backend's list
    BodyProxy* body = nullptr;
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btCollisionObject> object;
    int childIndex = -1;
    bool trigger = false;
    // As last pushed: the transform's world pose for an own object, the pose in the body for a child.
    Pose pose;
    glm::vec3 scale{1.0f};
    int layer = 0;
};

// A registered Rigidbody: one Bullet body whose compound holds the solid colliders attached to it.
struct BodyProxy {
    PhysicsBackend* backend = nullptr;
    Rigidbody* rigidbody = nullptr;
    int depth = 0;  // in the hierarchy: parents are written back before their children
    btCompoundShape compound{false};
    std::unique_ptr<btRigidBody> body;
    std::vector<ColliderProxy*> solids;  // in compound child order
    Pose pose;                           // the transform's world pose as last pushed or written back
    int layer = 0;
    bool kinematic = false;
    bool inWorld = false;
    // A resting kinematic body (asleep in Bullet) has broadphase bounds grown by a slack, fitted at
    // `boundsPose`; `reach` bounds its shape's distance from the body's origin.
    bool boundsFitted = false;
    Pose boundsPose;
    float reach = 0.0f;
};

class PhysicsBackend {
public:
    // User index of the collision objects, telling which proxy their user pointer holds.
    enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

    PhysicsBackend();
    ~PhysicsBackend();
    PhysicsBackend(const PhysicsBackend&) = delete;
    PhysicsBackend& operator=(const PhysicsBackend&) = delete;

    void Register(Collider& collider);
    void Unregister(Collider& collider);
    // After a change of shape, centre or trigger flag.
    void Rebuild(Collider& collider);
    void Register(Rigidbody& rigidbody);
    void Unregister(Rigidbody& rigidbody);
    // After a change of mass, drag, gravity or kinematic flag.
    void Reconfigure(Rigidbody& rigidbody);

    void Step(float step);
    // Direction already of unit length, distance finite and positive.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float distance, uint32_t layerMask,
                 bool hitTriggers, RaycastHit& hit);

    glm::vec3 gravity() const { return gravity_; }
    void SetGravity(const glm::vec3& gravity);
    void SetLayersCollide(int layerA, int layerB, bool collide);
    bool LayersCollide(int layerA, int layerB) const {
        return (layerMasks_[layerA & 31] >> (layerB & 31)) & 1u;
    }

    int AwakeBodyCount() const;
    // A kinematic body's velocities, derived from its last move as Bullet would.
    glm::vec3 VelocityOf(const BodyProxy& body) const;
    glm::vec3 AngularVelocityOf(const BodyProxy& body) const;

    // The collider behind a collision object; for a body, its compound child `childIndex`.
    static ColliderProxy* ColliderOf(const btCollisionObject& object, int childIndex);
    btDiscreteDynamicsWorld& bulletWorld() { return world_; }

private:
    class OverlapFilter : public btOverlapFilterCallback {
    public:
        explicit OverlapFilter(PhysicsBackend& backend) : backend_(backend) {}
        bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;

    private:
        PhysicsBackend& backend_;
    };

    // Resting kinematic bodies sleep in Bullet only to skip its per-step work on them; they still meet
    // triggers as they did awake.
    class Dispatcher final : public btCollisionDispatcher {
    public:
        using btCollisionDispatcher::btCollisionDispatcher;
        bool needsCollision(const btCollisionObject* body0, const btCollisionObject* body1) override;
    };

    BodyProxy* FindBody(const Collider& collider) const;
    void Attach(ColliderProxy& proxy);
    void Detach(ColliderProxy& proxy);
    void Rehome(ColliderProxy& proxy);
    void RebuildBody(BodyProxy& body);
    void ConfigureBody(BodyProxy& body);
    void AddToWorld(btCollisionObject& object);
    void RemoveFromWorld(btCollisionObject& object);
    void ReaddObject(btCollisionObject& object);
    void WakeTouching(const btCollisionObject& object);
    static bool Resting(const BodyProxy& body);
    void Wake(BodyProxy& body);
    void FitRestingBounds(BodyProxy& body);
    void PushPoses();
    void PullPoses();

    btDefaultCollisionConfiguration configuration_;
    Dispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    btEmptyShape emptyShape_;  // for bodies with no solid collider
    OverlapFilter overlapFilter_{*this};
    TriggerTracker triggers_;

    std::vector<std::unique_ptr<ColliderProxy>> colliders_;
    // Proxies of colliders that left, for the next ones: switching colliders on and off allocates nothing.
    std::vector<std::unique_ptr<ColliderProxy>> spareColliders_;
    std::vector<std::unique_ptr<BodyProxy>> bodies_;  // ordered by depth
    uint32_t nextColliderId_ = 1;
    int addedSinceOptimize_ = 0;
    float stepping_ = 0.0f;  // the step Bullet is simulating, or 0 outside it
    float lastStep_ = 0.0f;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    uint32_t layerMasks_[32];
};

}  // namespace engine
