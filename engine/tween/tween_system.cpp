#include "engine/tween/tween_system.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"

namespace engine {

using namespace tween_flags;

namespace {

bool IsLive(const TweenSlot& slot) {
    return slot.state == TweenState::Waiting || slot.state == TweenState::Running;
}

// After a callback: the tween may have been killed, or its target destroyed (the next step then ends it
// silently); either way it must not be touched further now.
bool StillRunning(const TweenSlot& slot) {
    return IsLive(slot) && slot.target.GetObject() != nullptr;
}

// Endless loops keep only the parity of their count (all that Yoyo needs), so it never overflows.
constexpr float kMaxWrapsPerStep = 16777216.0f;

}  // namespace

TweenSystem::TweenSystem(Engine& engine) : engine_(engine) {
    if (current_ != nullptr) spdlog::error("TweenSystem: a second tween system replaces the running one");
    current_ = this;
    engine_.AddSystem(*this);
}

TweenSystem::~TweenSystem() {
    engine_.RemoveSystem(*this);
    if (current_ == this) current_ = nullptr;
}

Tween TweenSystem::Create(TweenSetup setup) {
    if (free_.empty()) Grow();
    TweenSlot& slot = SlotAt(free_.back());
    free_.pop_back();
    if (++lastGeneration_ == 0) ++lastGeneration_;

    slot.kind = setup.kind;
    slot.target.Reset(setup.target);
    slot.duration = setup.duration > 0.0f ? setup.duration : 0.0f;  // NaN too
    slot.elapsed = 0.0f;
    slot.delay = 0.0f;
    slot.loops = 1;
    slot.completedLoops = 0;
    slot.generation = lastGeneration_;
    slot.state = TweenState::Waiting;
    slot.ease = kDefaultEase;
    slot.loopType = LoopType::Restart;
    slot.flags = 0;
    slot.from = setup.from;
    slot.to = setup.to;
    slot.sink = std::move(setup.sink);

    // A plain value tween leaves its hooks alone: they are empty while the slot is free.
    if (setup.source || setup.text || setup.extra != glm::vec4(0.0f)) {
        slot.flags = kHooked;
        TweenHooks& hooks = HooksOf(slot);
        hooks.source = std::move(setup.source);
        if (setup.text) hooks.text = TakeTextRoller(std::move(*setup.text));
        hooks.extra = setup.extra;
    }
    active_.push_back(&slot);
    return Tween(slot.index, slot.generation);
}

std::unique_ptr<TextRoller> TweenSystem::TakeTextRoller(TextRollSetup setup) {
    std::unique_ptr<TextRoller> roller;
    if (spareTextRollers_.empty()) {
        roller = std::make_unique<TextRoller>();
    } else {
        roller = std::move(spareTextRollers_.back());
        spareTextRollers_.pop_back();
    }
    roller->Set(std::move(setup.getter), std::move(setup.setter), setup.to, setup.scramble);
    return roller;
}

void TweenSystem::Grow() {
    const uint32_t first = static_cast<uint32_t>(chunks_.size()) * kChunkSize;
    Chunk& chunk = *chunks_.emplace_back(std::make_unique<Chunk>());
    for (uint32_t i = 0; i < kChunkSize; ++i) chunk.slots[i].index = first + i;
    // Room for every slot up front, so that releasing never allocates.
    free_.reserve(first + kChunkSize);
    for (uint32_t i = kChunkSize; i-- > 0;) free_.push_back(first + i);
}

TweenSlot* TweenSystem::Find(const Tween& handle) {
    if (handle.generation_ == 0 || (handle.slot_ >> kChunkBits) >= chunks_.size()) return nullptr;
    TweenSlot& slot = SlotAt(handle.slot_);
    return slot.generation == handle.generation_ && IsLive(slot) ? &slot : nullptr;
}

void TweenSystem::Animate(float deltaTime, float unscaledDeltaTime) {
    // Tweens made by callbacks during this pass land past `count` and wait for the next frame.
    const size_t count = active_.size();
    for (size_t i = 0; i < count; ++i) {
        TweenSlot& slot = *active_[i];
        if (!IsLive(slot)) continue;
        Object* target = slot.target.GetObject();
        if (target == nullptr) {
            MarkDead(slot);  // silently: the target's code is gone
            continue;
        }
        if (slot.flags & kPaused) continue;
        const float step = (slot.flags & kRealTime) ? unscaledDeltaTime : deltaTime;
        // Most steps fall inside a running loop; delays, starts and loop ends take the long way.
        if (slot.state == TweenState::Running && slot.elapsed + step < slot.duration) {
            slot.elapsed += step;
        } else if (!Cross(slot, *target, step)) {
            continue;
        }
        Show(slot, *target, slot.elapsed / slot.duration);
        if (slot.flags & kHasOnUpdate) FireUpdate(slot);
    }
    if (deadCount_ > 0) ReleaseDead();
}

bool TweenSystem::Cross(TweenSlot& slot, Object& target, float step) {
    if (slot.state == TweenState::Waiting) {
        if (slot.delay > step) {
            slot.delay -= step;
            return false;
        }
        step -= slot.delay;
        slot.delay = 0.0f;
        slot.state = TweenState::Running;
        slot.kind->begin(slot, HooksOf(slot), target);
        FireOnce(slot, &TweenHooks::onStart);
        if (!StillRunning(slot)) return false;
    }
    if (!(slot.duration > 0.0f)) {
        Finish(slot, target, true);
        return false;
    }
    slot.elapsed += step;
    if (slot.elapsed >= slot.duration) {
        const float wraps = std::min(std::floor(slot.elapsed / slot.duration), kMaxWrapsPerStep);
        if (slot.loops > 0 &&
            static_cast<float>(slot.completedLoops) + wraps >= static_cast<float>(slot.loops)) {
            Finish(slot, target, true);
            return false;
        }
        Shift(slot, wraps);
        const int32_t done = slot.completedLoops + static_cast<int32_t>(wraps);
        slot.completedLoops = slot.loops > 0 ? done : (done & 1);
        slot.elapsed = std::fmod(slot.elapsed, slot.duration);
    }
    return true;
}

// Inlined into the pass, where nearly every call comes from.
[[gnu::always_inline]] inline void TweenSystem::Show(TweenSlot& slot, Object& target, float linear) {
    const float position =
        slot.loopType == LoopType::Yoyo && (slot.completedLoops & 1) ? 1.0f - linear : linear;
    const float eased =
        (slot.flags & kCustomEase) ? HooksOf(slot).curve.Evaluate(position) : EaseValue(slot.ease, position);
    if (slot.kind->apply == nullptr) {
        slot.sink(slot.from + (slot.to - slot.from) * eased);
    } else {
        slot.kind->apply(slot, HooksOf(slot), target, eased, position);
    }
}

void TweenSystem::Shift(TweenSlot& slot, float loops) {
    if (slot.loopType != LoopType::Incremental || !slot.kind->shiftsOnIncrement || loops <= 0.0f) return;
    const glm::vec4 offset = (slot.to - slot.from) * loops;
    slot.from += offset;
    slot.to += offset;
}

void TweenSystem::Finish(TweenSlot& slot, Object& target, bool stepped) {
    // Endless tweens end where their current loop would; finite ones where their last loop does.
    if (slot.loops > 0) {
        Shift(slot, static_cast<float>(slot.loops - 1 - slot.completedLoops));
        slot.completedLoops = slot.loops - 1;
    }
    slot.elapsed = slot.duration;
    Show(slot, target, 1.0f);
    if (stepped && (slot.flags & kHasOnUpdate)) FireUpdate(slot);
    // A callback above may have ended the tween already, end callbacks and all.
    if (!StillRunning(slot)) return;
    MarkDead(slot);
    FireOnce(slot, &TweenHooks::onComplete);
    FireOnce(slot, &TweenHooks::onKill);
}

void TweenSystem::Kill(TweenSlot& slot, bool complete) {
    if (!IsLive(slot)) return;
    Object* target = slot.target.GetObject();
    if (target == nullptr) {
        MarkDead(slot);
        return;
    }
    if (complete) {
        if (slot.state == TweenState::Waiting) {
            slot.state = TweenState::Running;
            slot.kind->begin(slot, HooksOf(slot), *target);
        }
        if (StillRunning(slot)) Finish(slot, *target, false);
        return;
    }
    MarkDead(slot);
    FireOnce(slot, &TweenHooks::onKill);
}

int TweenSystem::KillAll(const Object& target, bool complete) {
    // Only the tweens there now: a completion callback that starts a new tween on the target keeps it.
    const size_t count = active_.size();
    int killed = 0;
    for (size_t i = 0; i < count; ++i) {
        TweenSlot& slot = *active_[i];
        if (!IsLive(slot) || slot.target.GetObject() != &target) continue;
        Kill(slot, complete);
        ++killed;
    }
    return killed;
}

void TweenSystem::MarkDead(TweenSlot& slot) {
    slot.state = TweenState::Dead;
    ++deadCount_;
}

// The callback is moved out while it runs, so that it may set or clear its own slot's callbacks; one-shot
// callbacks are dropped afterwards, which also frees what they hold.
void TweenSystem::FireOnce(TweenSlot& slot, std::function<void()> TweenHooks::*callback) {
    if (!(slot.flags & kHooked)) return;
    std::function<void()> running;
    running.swap(HooksOf(slot).*callback);
    if (running) running();
}

void TweenSystem::FireUpdate(TweenSlot& slot) {
    if (!StillRunning(slot)) return;
    std::function<void()> running;
    running.swap(HooksOf(slot).onUpdate);
    if (!running) return;
    running();
    // Put it back unless the callback replaced or cleared it (clearing also drops the flag).
    std::function<void()>& stored = HooksOf(slot).onUpdate;
    if ((slot.flags & kHasOnUpdate) && !stored) stored.swap(running);
}

void TweenSystem::Release(TweenSlot& slot) {
    slot.state = TweenState::Free;
    slot.kind = nullptr;
    slot.target.Reset();
    slot.sink = nullptr;
    if (slot.flags & kHooked) {
        TweenHooks& hooks = HooksOf(slot);
        hooks.onStart = nullptr;
        hooks.onUpdate = nullptr;
        hooks.onComplete = nullptr;
        hooks.onKill = nullptr;
        hooks.source = nullptr;
        hooks.curve = EaseCurve();
        if (hooks.text) {
            hooks.text->Clear();
            spareTextRollers_.push_back(std::move(hooks.text));
        }
        hooks.extra = glm::vec4(0.0f);
    }
    free_.push_back(slot.index);
    --deadCount_;
}

// By index, as dropping a callback runs its captures' destructors, which could reach this system.
void TweenSystem::ReleaseDead() {
    size_t kept = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        TweenSlot* slot = active_[i];
        if (slot->state == TweenState::Dead) {
            Release(*slot);
        } else {
            active_[kept++] = slot;
        }
    }
    active_.resize(kept);
}

}  // namespace engine
