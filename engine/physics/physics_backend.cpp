#include "engine/physics/physics_backend.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/bullet_heap.h"
#include "engine/physics/bullet_math.h"
#include "engine/physics/collider.h"
#include "engine/physics/rigidbody.h"

namespace engine {

namespace {

constexpr float kMinExtent = 1e-4f;
constexpr float kBoxMargin = 0.04f;
constexpr int kGroup = btBroadphaseProxy::DefaultFilter;
constexpr int kMask = btBroadphaseProxy::AllFilter;
constexpr int kOptimizeAfterAdds = 64;
// How far a resting kinematic body may move before its broadphase bounds are refitted: a posed limb that
// sways stays inside them, so it costs neither Bullet's bounds pass nor a tree update each step.
constexpr float kRestingSlack = 0.05f;
// How long a dynamic body must stay below Bullet's sleeping speeds before it sleeps (Bullet's own is 2 s):
// a knocked-down enemy lying on the ground stops costing contacts sooner, and a body that slow looks still.
constexpr float kSleepDelay = 0.5f;

float Extent(float value) {
    return std::isfinite(value) ? std::max(std::abs(value), kMinExtent) : kMinExtent;
}

std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& shape, const glm::vec3& lossyScale) {
    const glm::vec3 scale = glm::abs(lossyScale);
    switch (shape.kind) {
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(
                Extent(shape.radius * std::max({scale.x, scale.y, scale.z})));
        case ColliderShape::Kind::Capsule: {
            const float radius = Extent(shape.radius * std::max(scale.x, scale.z));
            const float height = Extent(shape.height * scale.y);
            return std::make_unique<btCapsuleShape>(radius, std::max(height - 2.0f * radius, 0.0f));
        }
        case ColliderShape::Kind::Box:
            break;
    }
    const glm::vec3 half(Extent(shape.size.x * scale.x) * 0.5f, Extent(shape.size.y * scale.y) * 0.5f,
                         Extent(shape.size.z * scale.z) * 0.5f);
    auto box = std::make_unique<btBoxShape>(ToBullet(half));
    // Bullet's margin lies inside the box; a thin box needs a thinner one to keep its extents exact.
    box->setMargin(std::min(kBoxMargin, 0.25f * std::min({half.x, half.y, half.z})));
    return box;
}

Pose WorldPose(const Transform& transform) {
    return {transform.position(), transform.rotation()};
}

// The collider's centre and orientation in the frame of its body's object (which Bullet sees unscaled),
// built from local values so that it does not drift as the body moves.
Pose PoseInBody(const Collider& collider, const Transform& bodyTransform) {
    Pose pose{collider.center(), glm::quat(1.0f, 0.0f, 0.0f, 0.0f)};
    for (const Transform* at = &collider.transform(); at != nullptr && at != &bodyTransform;
         at = at->parent()) {
        pose.position = at->localPosition() + at->localRotation() * (at->localScale() * pose.position);
        pose.rotation = at->localRotation() * pose.rotation;
    }
    pose.position *= bodyTransform.lossyScale();
    return pose;
}

btTransform OwnObjectTransform(const ColliderProxy& proxy) {
    const glm::vec3 offset = proxy.pose.rotation * (proxy.collider->center() * proxy.scale);
    return ToBullet(proxy.pose.position + offset, proxy.pose.rotation);
}

// An upper bound on how far any point of a shape within `reach` of its origin has moved between the poses.
float Drift(const Pose& from, const Pose& to, float reach) {
    const float cosHalf = std::min(std::abs(glm::dot(from.rotation, to.rotation)), 1.0f);
    const float chord = 2.0f * reach * std::sqrt(1.0f - cosHalf * cosHalf);
    return glm::length(to.position - from.position) + chord;
}

int Depth(const Transform& transform) {
    int depth = 0;
    for (const Transform* at = transform.parent(); at != nullptr; at = at->parent()) ++depth;
    return depth;
}

// What the broadphase filter needs to know about one side of a candidate pair.
struct Side {
    const BodyProxy* body = nullptr;
    int layer = 0;
    bool trigger = false;
    bool dynamic = false;
    bool hollow = false;  // a body without solid colliders (its triggers have objects of their own)
};

Side SideOf(const btBroadphaseProxy& proxy) {
    const auto& object = *static_cast<const btCollisionObject*>(proxy.m_clientObject);
    if (object.getUserIndex() == PhysicsBackend::kBodyObject) {
        const auto& body = *static_cast<const BodyProxy*>(object.getUserPointer());
        return {&body, body.layer, false, !body.kinematic, body.solids.empty()};
    }
    const auto& collider = *static_cast<const ColliderProxy*>(object.getUserPointer());
    return {collider.body, collider.layer, collider.trigger,
            collider.body != nullptr && !collider.body->kinematic};
}

// Nearest hit on the masked layers, resolved to the collider (a body's compound child included).
class RayQuery final : public btCollisionWorld::RayResultCallback {
public:
    // Bullet's default cast (sub-simplex): unlike the GJK one it never reports a hit for a ray that starts
    // inside a box, and on curved shapes it is within a millimetre or so.
    RayQuery(uint32_t layerMask, bool hitTriggers) : layerMask_(layerMask), hitTriggers_(hitTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto& object = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
        // A body's colliders are told apart, and judged, one hit at a time.
        if (object.getUserIndex() == PhysicsBackend::kBodyObject) return true;
        return Accepts(*static_cast<const ColliderProxy*>(object.getUserPointer()));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result, bool normalInWorldSpace) override {
        const int child = result.m_localShapeInfo != nullptr ? result.m_localShapeInfo->m_triangleIndex : -1;
        ColliderProxy* collider = PhysicsBackend::ColliderOf(*result.m_collisionObject, child);
        if (collider == nullptr || !Accepts(*collider) || result.m_hitFraction >= m_closestHitFraction) {
            return m_closestHitFraction;
        }
        m_closestHitFraction = result.m_hitFraction;
        m_collisionObject = result.m_collisionObject;
        hit = collider;
        normal = normalInWorldSpace
                     ? result.m_hitNormalLocal
                     : m_collisionObject->getWorldTransform().getBasis() * result.m_hitNormalLocal;
        return m_closestHitFraction;
    }

    ColliderProxy* hit = nullptr;
    btVector3 normal{0, 0, 0};

private:
    bool Accepts(const ColliderProxy& collider) const {
        // The live layer, so that an object moved to another layer this frame is judged by it at once.
        const int layer = collider.collider->gameObject().layer();
        return (hitTriggers_ || !collider.trigger) && ((layerMask_ >> (layer & 31)) & 1u) != 0;
    }

    uint32_t layerMask_;
    bool hitTriggers_;
};

}  // namespace

// ---- setup ----

PhysicsBackend::PhysicsBackend() {
    bullet_heap::Require();
    std::fill(std::begin(layerMasks_), std::end(layerMasks_), 0xFFFFFFFFu);
    gDeactivationTime = kSleepDelay;
    world_.setGravity(ToBullet(gravity_));
    // Static colliders' bounds are refreshed when they move, not recomputed every step.
    world_.setForceUpdateAllAabbs(false);
    broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(&overlapFilter_);
}

PhysicsBackend::~PhysicsBackend() {
    for (auto& body : bodies_) {
        body->rigidbody->proxy_ = nullptr;
        if (body->inWorld) world_.removeRigidBody(body->body.get());
    }
    bodies_.clear();
    for (auto& collider : colliders_) {
        collider->collider->proxy_ = nullptr;
        if (collider->object) world_.removeCollisionObject(collider->object.get());
    }
    colliders_.clear();
    broadphase_.getOverlappingPairCache()->setOverlapFilterCallback(nullptr);
}

bool PhysicsBackend::OverlapFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0,
                                                            btBroadphaseProxy* proxy1) const {
    const Side a = SideOf(*proxy0);
    const Side b = SideOf(*proxy1);
    if (a.body != nullptr && a.body == b.body) return false;  // parts of one body
    if (a.hollow || b.hollow) return false;                   // nothing there to touch
    if (!backend_.LayersCollide(a.layer, b.layer)) return false;
    // Triggers need a body on one side (two static colliders never meet); solid contacts need a
    // dynamic side, as nothing else would respond to them.
    if (a.trigger || b.trigger) return a.body != nullptr || b.body != nullptr;
    if (!a.dynamic && !b.dynamic) return false;
    // A resting kinematic body wakes for good once a dynamic one comes near, so that it pushes with the
    // velocity of its moves.
    if (a.body != nullptr && a.body->kinematic) backend_.Wake(const_cast<BodyProxy&>(*a.body));
    if (b.body != nullptr && b.body->kinematic) backend_.Wake(const_cast<BodyProxy&>(*b.body));
    return true;
}

bool PhysicsBackend::Dispatcher::needsCollision(const btCollisionObject* body0,
                                                const btCollisionObject* body1) {
    const auto awake = [](const btCollisionObject& object) {
        return object.isActive() || object.isKinematicObject();
    };
    if (!awake(*body0) && !awake(*body1)) return false;
    return body0->checkCollideWith(body1) && body1->checkCollideWith(body0);
}

ColliderProxy* PhysicsBackend::ColliderOf(const btCollisionObject& object, int childIndex) {
    if (object.getUserIndex() == kColliderObject) return static_cast<ColliderProxy*>(object.getUserPointer());
    if (object.getUserIndex() != kBodyObject) return nullptr;
    const auto& body = *static_cast<const BodyProxy*>(object.getUserPointer());
    if (childIndex < 0 || static_cast<size_t>(childIndex) >= body.solids.size()) return nullptr;
    return body.solids[static_cast<size_t>(childIndex)];
}

// ---- colliders ----

void PhysicsBackend::Register(Collider& collider) {
    if (collider.proxy_ != nullptr) return;
    std::unique_ptr<ColliderProxy> owned;
    if (spareColliders_.empty()) {
        owned = std::make_unique<ColliderProxy>();
    } else {
        owned = std::move(spareColliders_.back());
        spareColliders_.pop_back();
        *owned = ColliderProxy{};
    }
    ColliderProxy& proxy = *owned;
    proxy.backend = this;
    proxy.collider = &collider;
    proxy.id = nextColliderId_++;
    proxy.index = colliders_.size();
    colliders_.push_back(std::move(owned));
    collider.proxy_ = &proxy;
    proxy.body = FindBody(collider);
    Attach(proxy);
}

void PhysicsBackend::Unregister(Collider& collider) {
    ColliderProxy* proxy = collider.proxy_;
    if (proxy == nullptr) return;
    collider.proxy_ = nullptr;
    Detach(*proxy);
    const size_t index = proxy->index;
    std::swap(colliders_[index], colliders_.back());
    colliders_[index]->index = index;
    spareColliders_.push_back(std::move(colliders_.back()));
    colliders_.pop_back();
}

void PhysicsBackend::Rebuild(Collider& collider) {
    if (collider.proxy_ == nullptr) return;
    Detach(*collider.proxy_);
    Attach(*collider.proxy_);
}

BodyProxy* PhysicsBackend::FindBody(const Collider& collider) const {
    for (const Transform* at = &collider.transform(); at != nullptr; at = at->parent()) {
        const Rigidbody* rigidbody = at->gameObject().GetComponent<Rigidbody>();
        if (rigidbody != nullptr && rigidbody->proxy_ != nullptr && rigidbody->proxy_->backend == this) {
            return rigidbody->proxy_;
        }
    }
    return nullptr;
}

void PhysicsBackend::Attach(ColliderProxy& proxy) {
    const Collider& collider = *proxy.collider;
    const Transform& transform = collider.transform();
    proxy.trigger = collider.isTrigger();
    proxy.scale = transform.lossyScale();
    proxy.layer = collider.gameObject().layer();
    proxy.shape = MakeShape(collider.shape(), proxy.scale);
    if (!proxy.trigger && proxy.body != nullptr) {
        proxy.pose = PoseInBody(collider, proxy.body->rigidbody->transform());
        proxy.body->solids.push_back(&proxy);
        RebuildBody(*proxy.body);
        return;
    }
    // Static colliders and triggers get an object of their own; a trigger on a body moves with it.
    proxy.pose = WorldPose(transform);
    proxy.object = std::make_unique<btCollisionObject>();
    btCollisionObject& object = *proxy.object;
    object.setCollisionShape(proxy.shape.get());
    object.setUserPointer(&proxy);
    object.setUserIndex(kColliderObject);
    int flags = proxy.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0;
    if (proxy.body != nullptr) {
        object.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        object.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        object.setCollisionFlags(flags | btCollisionObject::CF_STATIC_OBJECT);
        object.forceActivationState(ISLAND_SLEEPING);
    }
    object.setWorldTransform(OwnObjectTransform(proxy));
    AddToWorld(object);
}

void PhysicsBackend::Detach(ColliderProxy& proxy) {
    if (proxy.object) {
        RemoveFromWorld(*proxy.object);
        proxy.object.reset();
    } else if (proxy.body != nullptr) {
        std::erase(proxy.body->solids, &proxy);
        RebuildBody(*proxy.body);  // before the shape goes, as the compound points at it
    }
    proxy.childIndex = -1;
    proxy.shape.reset();
}

void PhysicsBackend::Rehome(ColliderProxy& proxy) {
    BodyProxy* body = FindBody(*proxy.collider);
    if (body == proxy.body) return;
    Detach(proxy);
    proxy.body = body;
    Attach(proxy);
}

// ---- bodies ----

void PhysicsBackend::Register(Rigidbody& rigidbody) {
    if (rigidbody.proxy_ != nullptr) return;
    auto owned = std::make_unique<BodyProxy>();
    BodyProxy& proxy = *owned;
    proxy.backend = this;
    proxy.rigidbody = &rigidbody;
    proxy.depth = Depth(rigidbody.transform());
    proxy.layer = rigidbody.gameObject().layer();
    proxy.pose = WorldPose(rigidbody.transform());
    proxy.body =
        std::make_unique<btRigidBody>(btRigidBody::btRigidBodyConstructionInfo(0.0f, nullptr, &emptyShape_));
    proxy.body->setUserPointer(&proxy);
    proxy.body->setUserIndex(kBodyObject);
    proxy.body->setCenterOfMassTransform(ToBullet(proxy.pose.position, proxy.pose.rotation));
    rigidbody.proxy_ = &proxy;
    const auto at = std::upper_bound(bodies_.begin(), bodies_.end(), proxy.depth,
                                     [](int depth, const auto& other) { return depth < other->depth; });
    bodies_.insert(at, std::move(owned));
    RebuildBody(proxy);
    // Colliders here and below that were static, or parts of a parent's body, now belong to this one.
    for (Collider* collider : rigidbody.gameObject().GetComponentsInChildren<Collider>()) {
        if (collider->proxy_ != nullptr && collider->proxy_->backend == this) Rehome(*collider->proxy_);
    }
    if (!proxy.kinematic) {
        proxy.body->setLinearVelocity(ToBullet(rigidbody.velocity_));
        proxy.body->setAngularVelocity(ToBullet(rigidbody.angularVelocity_));
    }
}

void PhysicsBackend::Unregister(Rigidbody& rigidbody) {
    BodyProxy* proxy = rigidbody.proxy_;
    if (proxy == nullptr) return;
    rigidbody.proxy_ = nullptr;
    if (!proxy->kinematic) {
        rigidbody.velocity_ = ToGlm(proxy->body->getLinearVelocity());
        rigidbody.angularVelocity_ = ToGlm(proxy->body->getAngularVelocity());
    }
    if (proxy->inWorld) RemoveFromWorld(*proxy->body);
    while (proxy->compound.getNumChildShapes() > 0) {
        proxy->compound.removeChildShapeByIndex(proxy->compound.getNumChildShapes() - 1);
    }
    proxy->solids.clear();
    auto it =
        std::find_if(bodies_.begin(), bodies_.end(), [&](const auto& body) { return body.get() == proxy; });
    std::unique_ptr<BodyProxy> owned = std::move(*it);
    bodies_.erase(it);
    // Its colliders fall back to a parent's body, or become static.
    for (auto& collider : colliders_) {
        if (collider->body != proxy) continue;
        if (collider->object) RemoveFromWorld(*collider->object);
        collider->object.reset();
        collider->childIndex = -1;
        collider->body = FindBody(*collider->collider);
        Attach(*collider);
    }
}

void PhysicsBackend::Reconfigure(Rigidbody& rigidbody) {
    BodyProxy* proxy = rigidbody.proxy_;
    if (proxy == nullptr) return;
    const bool wasKinematic = proxy->kinematic;
    if (proxy->inWorld) RemoveFromWorld(*proxy->body);
    ConfigureBody(*proxy);
    if (proxy->kinematic != wasKinematic) {
        // Either way the body starts at rest where its transform is.
        proxy->pose = WorldPose(rigidbody.transform());
        proxy->body->setCenterOfMassTransform(ToBullet(proxy->pose.position, proxy->pose.rotation));
        proxy->body->setLinearVelocity(btVector3(0, 0, 0));
        proxy->body->setAngularVelocity(btVector3(0, 0, 0));
        proxy->body->clearForces();
    }
    AddToWorld(*proxy->body);
    proxy->inWorld = true;
}

void PhysicsBackend::RebuildBody(BodyProxy& proxy) {
    if (proxy.inWorld) RemoveFromWorld(*proxy.body);
    while (proxy.compound.getNumChildShapes() > 0) {
        proxy.compound.removeChildShapeByIndex(proxy.compound.getNumChildShapes() - 1);
    }
    for (size_t i = 0; i < proxy.solids.size(); ++i) {
        ColliderProxy& solid = *proxy.solids[i];
        proxy.compound.addChildShape(ToBullet(solid.pose.position, solid.pose.rotation), solid.shape.get());
        solid.childIndex = static_cast<int>(i);
    }
    btCollisionShape* shape =
        proxy.solids.empty() ? static_cast<btCollisionShape*>(&emptyShape_) : &proxy.compound;
    proxy.body->setCollisionShape(shape);
    ConfigureBody(proxy);
    AddToWorld(*proxy.body);
    proxy.inWorld = true;
}

void PhysicsBackend::ConfigureBody(BodyProxy& proxy) {
    const Rigidbody& rigidbody = *proxy.rigidbody;
    btRigidBody& body = *proxy.body;
    proxy.kinematic = rigidbody.isKinematic();
    const int flags = body.getCollisionFlags() &
                      ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (proxy.kinematic) {
        body.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        body.setMassProps(0.0f, btVector3(0, 0, 0));
        // Resting: asleep in Bullet, which then skips it every step, and moved by PushPoses alone until a
        // dynamic body comes near (Wake).
        body.forceActivationState(ISLAND_SLEEPING);
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.setInterpolationWorldTransform(body.getWorldTransform());
        proxy.boundsFitted = false;
    } else {
        btVector3 inertia(0, 0, 0);
        if (!proxy.solids.empty()) proxy.compound.calculateLocalInertia(rigidbody.mass(), inertia);
        body.setCollisionFlags(flags);
        body.setMassProps(rigidbody.mass(), inertia);
        body.forceActivationState(ACTIVE_TAG);
        body.setDeactivationTime(0.0f);
    }
    body.updateInertiaTensor();
    // Bullet keeps (1 - damping)^dt of the velocity per step; this makes that exp(-drag * dt).
    body.setDamping(1.0f - std::exp(-rigidbody.drag()), 1.0f - std::exp(-rigidbody.angularDrag()));
    if (rigidbody.useGravity()) {
        body.setFlags(body.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(ToBullet(gravity_));
    } else {
        body.setFlags(body.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        body.setGravity(btVector3(0, 0, 0));
    }
}

// ---- settings ----

void PhysicsBackend::SetGravity(const glm::vec3& gravity) {
    gravity_ = gravity;
    world_.setGravity(ToBullet(gravity));  // reaches every dynamic body that uses gravity
}

void PhysicsBackend::SetLayersCollide(int layerA, int layerB, bool collide) {
    const uint32_t bitA = 1u << layerA;
    const uint32_t bitB = 1u << layerB;
    layerMasks_[layerA] = collide ? (layerMasks_[layerA] | bitB) : (layerMasks_[layerA] & ~bitB);
    layerMasks_[layerB] = collide ? (layerMasks_[layerB] | bitA) : (layerMasks_[layerB] & ~bitA);
    // Pairs already found were let through by the old rule; they are found again under the new one.
    for (auto& body : bodies_) ReaddObject(*body->body);
    for (auto& collider : colliders_) {
        if (collider->object) ReaddObject(*collider->object);
    }
}

void PhysicsBackend::ReaddObject(btCollisionObject& object) {
    RemoveFromWorld(object);
    AddToWorld(object);
    if (!object.isStaticOrKinematicObject()) object.activate(true);  // its new pairs may not hold it up
}

void PhysicsBackend::AddToWorld(btCollisionObject& object) {
    ++addedSinceOptimize_;
    if (btRigidBody* body = btRigidBody::upcast(&object)) {
        world_.addRigidBody(body, kGroup, kMask);
        // Bullet fitted tight bounds; a resting body needs its slack.
        if (body->getUserIndex() == kBodyObject) {
            auto& proxy = *static_cast<BodyProxy*>(body->getUserPointer());
            if (Resting(proxy)) FitRestingBounds(proxy);
        }
    } else {
        world_.addCollisionObject(&object, kGroup, kMask);
    }
}

void PhysicsBackend::RemoveFromWorld(btCollisionObject& object) {
    WakeTouching(object);
    if (btRigidBody* body = btRigidBody::upcast(&object)) {
        world_.removeRigidBody(body);
    } else {
        world_.removeCollisionObject(&object);
    }
}

void PhysicsBackend::WakeTouching(const btCollisionObject& object) {
    // Bullet leaves a sleeping body where it is when its support goes away; it should fall.
    for (int m = 0; m < dispatcher_.getNumManifolds(); ++m) {
        const btPersistentManifold& manifold = *dispatcher_.getManifoldByIndexInternal(m);
        const btCollisionObject* other = manifold.getBody0() == &object   ? manifold.getBody1()
                                         : manifold.getBody1() == &object ? manifold.getBody0()
                                                                          : nullptr;
        if (other != nullptr && !other->isStaticOrKinematicObject()) {
            const_cast<btCollisionObject*>(other)->activate(true);
        }
    }
}

// ---- the step ----

void PhysicsBackend::Step(float step) {
    // After a scene load or a burst of spawns the broadphase tree is lopsided until Bullet's slow
    // incremental rebalancing catches up; rebuilding it at once makes rays about 40 % cheaper meanwhile.
    if (addedSinceOptimize_ >= kOptimizeAfterAdds) {
        broadphase_.optimize();
        addedSinceOptimize_ = 0;
    }
    PushPoses();
    stepping_ = step;
    world_.stepSimulation(step, 0);
    stepping_ = 0.0f;
    lastStep_ = step;
    PullPoses();
    triggers_.Collect(dispatcher_);
    triggers_.Deliver();
}

void PhysicsBackend::PushPoses() {
    for (auto& owned : bodies_) {
        BodyProxy& proxy = *owned;
        const int layer = proxy.rigidbody->gameObject().layer();
        if (layer != proxy.layer) {
            proxy.layer = layer;
            ReaddObject(*proxy.body);
        }
        const Pose now = WorldPose(proxy.rigidbody->transform());
        if (Resting(proxy)) {
            // In place of Bullet's pass: the previous pose stays for the velocity (VelocityOf, Wake).
            btRigidBody& body = *proxy.body;
            body.setInterpolationWorldTransform(body.getWorldTransform());
            if (now != proxy.pose) {
                proxy.pose = now;
                body.setWorldTransform(ToBullet(now.position, now.rotation));
            }
            // A hollow body pairs with nothing, so its bounds may lag (the running hero's would be refitted
            // every step).
            if (!proxy.solids.empty() &&
                (!proxy.boundsFitted || Drift(proxy.boundsPose, now, proxy.reach) > kRestingSlack)) {
                FitRestingBounds(proxy);
            }
            continue;
        }
        proxy.boundsFitted = false;  // Bullet keeps the bounds of an awake body
        if (now == proxy.pose) continue;
        proxy.pose = now;
        const btTransform pose = ToBullet(now.position, now.rotation);
        if (proxy.kinematic) {
            proxy.body->setWorldTransform(pose);  // Bullet derives the body's velocity from the move
        } else {
            proxy.body->setCenterOfMassTransform(pose);
            proxy.body->activate(true);
        }
    }
    for (auto& owned : colliders_) {
        ColliderProxy& proxy = *owned;
        const Transform& transform = proxy.collider->transform();
        if (transform.lossyScale() != proxy.scale) {
            Detach(proxy);
            Attach(proxy);
            continue;
        }
        const int layer = proxy.collider->gameObject().layer();
        if (layer != proxy.layer) {
            proxy.layer = layer;
            if (proxy.object) ReaddObject(*proxy.object);
        }
        if (proxy.object) {
            const Pose now = WorldPose(transform);
            if (now == proxy.pose) continue;
            proxy.pose = now;
            proxy.object->setWorldTransform(OwnObjectTransform(proxy));
            if (!proxy.object->isActive()) {
                world_.updateSingleAabb(proxy.object.get());
                WakeTouching(*proxy.object);
            }
        } else {
            const Pose now = PoseInBody(*proxy.collider, proxy.body->rigidbody->transform());
            if (now == proxy.pose) continue;
            proxy.pose = now;
            proxy.body->compound.updateChildTransform(proxy.childIndex, ToBullet(now.position, now.rotation));
            if (Resting(*proxy.body)) {
                FitRestingBounds(*proxy.body);
            } else {
                proxy.body->body->activate(true);
            }
        }
    }
}

bool PhysicsBackend::Resting(const BodyProxy& proxy) {
    return proxy.kinematic && proxy.body->getActivationState() == ISLAND_SLEEPING;
}

void PhysicsBackend::Wake(BodyProxy& proxy) {
    if (!Resting(proxy)) return;
    btRigidBody& body = *proxy.body;
    body.forceActivationState(DISABLE_DEACTIVATION);
    proxy.boundsFitted = false;
    // Bullet's pass over kinematic bodies has already run in this step.
    if (stepping_ > 0.0f) body.saveKinematicState(stepping_);
}

void PhysicsBackend::FitRestingBounds(BodyProxy& proxy) {
    btRigidBody& body = *proxy.body;
    if (body.getBroadphaseHandle() == nullptr) return;
    const btCollisionShape& shape = *body.getCollisionShape();
    btVector3 low;
    btVector3 high;
    shape.getAabb(btTransform::getIdentity(), low, high);
    btVector3 farthest = low.absolute();
    farthest.setMax(high.absolute());
    proxy.reach = farthest.length();
    shape.getAabb(body.getWorldTransform(), low, high);
    // Bullet's contact threshold as in its own bounds, and the slack on top.
    const btScalar grow = gContactBreakingThreshold + kRestingSlack;
    broadphase_.setAabb(body.getBroadphaseHandle(), low - btVector3(grow, grow, grow),
                        high + btVector3(grow, grow, grow), &dispatcher_);
    proxy.boundsPose = proxy.pose;
    proxy.boundsFitted = true;
}

int PhysicsBackend::AwakeBodyCount() const {
    int count = 0;
    for (const auto& body : bodies_) count += body->inWorld && body->body->isActive() ? 1 : 0;
    return count;
}

glm::vec3 PhysicsBackend::VelocityOf(const BodyProxy& proxy) const {
    const btRigidBody& body = *proxy.body;
    if (!Resting(proxy) || lastStep_ <= 0.0f) return ToGlm(body.getLinearVelocity());
    btVector3 linear;
    btVector3 angular;
    btTransformUtil::calculateVelocity(body.getInterpolationWorldTransform(), body.getWorldTransform(),
                                       lastStep_, linear, angular);
    return ToGlm(linear);
}

glm::vec3 PhysicsBackend::AngularVelocityOf(const BodyProxy& proxy) const {
    const btRigidBody& body = *proxy.body;
    if (!Resting(proxy) || lastStep_ <= 0.0f) return ToGlm(body.getAngularVelocity());
    btVector3 linear;
    btVector3 angular;
    btTransformUtil::calculateVelocity(body.getInterpolationWorldTransform(), body.getWorldTransform(),
                                       lastStep_, linear, angular);
    return ToGlm(angular);
}

void PhysicsBackend::PullPoses() {
    // Bodies are ordered by depth, so a parent moves before the children it carries.
    for (auto& owned : bodies_) {
        BodyProxy& proxy = *owned;
        if (proxy.kinematic || !proxy.body->isActive()) continue;
        const btTransform& pose = proxy.body->getWorldTransform();
        Transform& transform = proxy.rigidbody->transform();
        transform.SetPosition(ToGlm(pose.getOrigin()));
        transform.SetRotation(ToGlm(pose.getRotation()));
        proxy.pose = WorldPose(transform);  // as read back, so the next push sees no move
    }
}

// ---- queries ----

bool PhysicsBackend::Raycast(const glm::vec3& origin, const glm::vec3& direction, float distance,
                             uint32_t layerMask, bool hitTriggers, RaycastHit& hit) {
    const btVector3 from = ToBullet(origin);
    const btVector3 to = ToBullet(origin + direction * distance);
    RayQuery query(layerMask, hitTriggers);
    world_.rayTest(from, to, query);
    if (query.hit == nullptr) return false;
    hit.collider = query.hit->collider;
    hit.distance = query.m_closestHitFraction * distance;
    hit.point = origin + direction * hit.distance;
    const float normalLength = query.normal.length();
    hit.normal = normalLength > 0.0f ? ToGlm(query.normal / normalLength) : -direction;
    return true;
}

}  // namespace engine
