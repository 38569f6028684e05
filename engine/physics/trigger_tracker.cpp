/*
 * Finds the trigger pairs that began touching in a physics step and tells the components on both
 * sides. Collect turns the dispatcher's contacts into a sorted list of pairs without duplicates,
 * compares it with the keys of the step before and queues the new pairs in entered_, which Deliver
 * then walks. Deliver has to run before the next Collect, which empties that queue before filling
 * it. The queue holds Ref handles rather than proxies, because callbacks may destroy colliders
 * while it is being walked.
 */
#include "engine/physics/trigger_tracker.h"

#include <algorithm>

#include "engine/core/game_object.h"
#include "engine/physics/collider.h"
#include "engine/physics/physics_backend.h"
#include "engine/physics/rigidbody.h"

namespace engine {

void TriggerTracker::Collect(btDispatcher& dispatcher) {
    current_.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int m = 0; m < manifolds; ++m) {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(m);
        const btCollisionObject& body0 = *manifold.getBody0();
        const btCollisionObject& body1 = *manifold.getBody1();
        // Triggers always own their collision object, so pairs of two bodies are solid contacts only.
        const bool mayBeTrigger0 = body0.getUserIndex() == PhysicsBackend::kColliderObject &&
                                   PhysicsBackend::ColliderOf(body0, -1)->trigger;
        const bool mayBeTrigger1 = body1.getUserIndex() == PhysicsBackend::kColliderObject &&
                                   PhysicsBackend::ColliderOf(body1, -1)->trigger;
        if (!mayBeTrigger0 && !mayBeTrigger1) continue;
        for (int p = 0; p < manifold.getNumContacts(); ++p) {
            const btManifoldPoint& point = manifold.getContactPoint(p);
            // The manifold keeps points a little apart too; only touching counts as an overlap.
            if (point.getDistance() > 0.0f) continue;
            // One manifold can give several pairs, and the same pair once for each touching point;
            // the repeats are dropped after sorting.
            ColliderProxy* a = PhysicsBackend::ColliderOf(body0, point.m_index0);
            ColliderProxy* b = PhysicsBackend::ColliderOf(body1, point.m_index1);
            if (a != nullptr && b != nullptr) AddOverlap(*a, *b);
        }
    }
    std::sort(current_.begin(), current_.end(),
              [](const Overlap& x, const Overlap& y) { return x.key < y.key; });
    current_.erase(std::unique(current_.begin(), current_.end(),
                               [](const Overlap& x, const Overlap& y) { return x.key == y.key; }),
                   current_.end());

    entered_.clear();
    // Both lists are sorted, so a single forward walk finds what is new: with previous keys 3 and
    // 7 and current keys 3, 5 and 7, only 5 is queued.
    auto before = previous_.begin();
    for (const Overlap& overlap : current_) {
        while (before != previous_.end() && *before < overlap.key) ++before;
        if (before != previous_.end() && *before == overlap.key) continue;
        entered_.emplace_back(overlap.first->collider, overlap.second->collider);
    }
    previous_.resize(current_.size());
    for (size_t i = 0; i < current_.size(); ++i) previous_[i] = current_[i].key;
}

void TriggerTracker::AddOverlap(ColliderProxy& a, ColliderProxy& b) {
    ColliderProxy& first = a.id < b.id ? a : b;
    ColliderProxy& second = a.id < b.id ? b : a;
    // Ids 5 and 2 give (2 << 32) | 5 whichever way round they arrive. Widening before the shift
    // keeps the lower id from being lost.
    current_.push_back({(uint64_t{first.id} << 32) | second.id, &first, &second});
}

void TriggerTracker::Deliver() {
    for (const auto& [first, second] : entered_) {
        if (DeliverTo(first, second)) DeliverTo(second, first);
    }
    entered_.clear();
}

bool TriggerTracker::DeliverTo(const Ref<Collider>& self, const Ref<Collider>& other) {
    const auto bothLive = [&] {
        const Collider* a = self.Get();
        const Collider* b = other.Get();
        return a != nullptr && b != nullptr && a->isActiveAndEnabled() && b->isActiveAndEnabled();
    };
    if (!bothLive()) return false;
    // Taken first, since a callback may add or remove components. The body's object hears about its
    // child colliders too, as the body is what moved into the trigger.
    receivers_.clear();
    const GameObject& object = self->gameObject();
    for (size_t i = 0; i < object.componentCount(); ++i) receivers_.emplace_back(&object.GetComponentAt(i));
    if (const Rigidbody* body = self->attachedRigidbody();
        body != nullptr && &body->gameObject() != &object) {
        const GameObject& bodyObject = body->gameObject();
        for (size_t i = 0; i < bodyObject.componentCount(); ++i) {
            receivers_.emplace_back(&bodyObject.GetComponentAt(i));
        }
    }
    // The receivers were listed before the first callback, so one of them may be gone by its turn,
    // and any callback may end the pair itself; both are checked again for each call.
    for (const Ref<Component>& receiver : receivers_) {
        if (!bothLive()) return false;
        if (Component* component = receiver.Get()) component->OnTriggerEnter(*other.Get());
    }
    return bothLive();
}

}  // namespace engine
