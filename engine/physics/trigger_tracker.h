#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/core/object.h"

class btDispatcher;

namespace engine {

class Collider;
class Component;
struct ColliderProxy;

// Turns the trigger contacts of each step into OnTriggerEnter calls for the overlaps that are new since
// the previous step. Pairs are keyed by the colliders' registration ids, so a collider that leaves the
// world and comes back meets its partners anew, and callbacks run in a fixed order: by the lower id, then
// the higher, the lower id's side first.
class TriggerTracker {
public:
    void Collect(btDispatcher& dispatcher);
    // Callbacks may disable, destroy or create anything: each call first checks that both colliders
    // are still alive and enabled.
    void Deliver();

private:
    struct Overlap {
        uint64_t key;
        ColliderProxy* first;
        ColliderProxy* second;
    };
    void AddOverlap(ColliderProxy& a, ColliderProxy& b);
    // False once either collider is gone, which ends the pair's remaining calls.
    bool DeliverTo(const Ref<Collider>& self, const Ref<Collider>& other);

    std::vector<Overlap> current_;
    std::vector<uint64_t> previous_;  // sorted
    std::vector<std::pair<Ref<Collider>, Ref<Collider>>> entered_;
    std::vector<Ref<Component>> receivers_;
};

}  // namespace engine
