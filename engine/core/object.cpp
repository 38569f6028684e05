/*
 * Keeps the liveness records behind Ref and redirects copied references after a clone. A
 * CloneContext becomes active on construction, gathers references and original-to-copy pairs, and
 * needs Remap called once the pairs are complete.
 */
#include "engine/core/object.h"

#include <algorithm>

namespace engine {

uint32_t ObjectSlots::Acquire(uint32_t& generation) {
    auto& generations = generations_;
    auto& freeSlots = freeSlots_;
    if (freeSlots.empty()) {
        // Generation 0 is never handed out, so a default reference never matches a live slot.
        generations.push_back(1);
        generation = 1;
        return static_cast<uint32_t>(generations.size() - 1);
    }
    uint32_t slot = freeSlots.back();
    freeSlots.pop_back();
    generation = generations[slot];
    return slot;
}

void ObjectSlots::Release(uint32_t slot) {
    // Makes outstanding references stale: slot 3 released at generation 1 moves to 2, so a
    // reference holding 1 no longer matches. Wrapping past 4294967295 skips 0.
    if (++generations_[slot] == 0) generations_[slot] = 1;
    freeSlots_.push_back(slot);
}

CloneContext::CloneContext() : previous_(active_) {
    active_ = this;
}

CloneContext::~CloneContext() {
    if (active_ == this) active_ = previous_;
}

void CloneContext::Remap() {
    active_ = previous_;
    std::sort(pairs_.begin(), pairs_.end(),
              [](const Pair& a, const Pair& b) { return a.original < b.original; });
    for (RefBase* ref : refs_) {
        Object* target = ref->GetObject();
        if (target == nullptr) continue;
        auto it = std::lower_bound(pairs_.begin(), pairs_.end(), target,
                                   [](const Pair& pair, const Object* key) { return pair.original < key; });
        // The search may stop at the next higher address, so equality is checked too.
        if (it != pairs_.end() && it->original == target) ref->Reset(it->copy);
    }
    refs_.clear();
    pairs_.clear();
}

}  // namespace engine
