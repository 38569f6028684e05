#include "engine/core/routine_scheduler.h"

#include <spdlog/spdlog.h>

#include "engine/core/component.h"
#include "engine/core/frame_clock.h"
#include "engine/core/game_object.h"

namespace engine {

namespace {
// Clocks are sums of frame steps; this keeps a wait of exactly n steps from slipping a frame.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

namespace {

// Routine frames by size class of 64 bytes up to 2 KiB; larger ones go straight to the heap. The engine
// runs on one thread, so the free lists need no lock.
constexpr std::size_t kFrameGranule = 64;
constexpr std::size_t kPooledClasses = 32;

// Never destroyed: routines that end while the process exits still hand their frames back, and the kept
// frames stay reachable (a leak checker would count lists destroyed at exit as leaks).
std::vector<void*>& FreeFrames(std::size_t sizeClass) {
    static auto* const lists = new std::vector<void*>[kPooledClasses];
    return lists[sizeClass];
}

std::size_t SizeClass(std::size_t size) {
    return (size + kFrameGranule - 1) / kFrameGranule - 1;
}

}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    const std::size_t sizeClass = SizeClass(size);
    if (sizeClass >= kPooledClasses) return ::operator new(size);
    auto& free = FreeFrames(sizeClass);
    if (free.empty()) return ::operator new((sizeClass + 1) * kFrameGranule);
    void* frame = free.back();
    free.pop_back();
    return frame;
}

void Routine::promise_type::operator delete(void* frame, std::size_t size) noexcept {
    const std::size_t sizeClass = SizeClass(size);
    if (sizeClass >= kPooledClasses) {
        ::operator delete(frame);
        return;
    }
    auto& free = FreeFrames(sizeClass);
    // A frame that cannot be kept (no memory for the list) simply goes back to the heap.
    try {
        free.push_back(frame);
    } catch (...) {
        ::operator delete(frame);
    }
}

void Routine::promise_type::unhandled_exception() noexcept {
    spdlog::error("Routine: a timed routine threw and was ended");
}

bool Routine::ChildAwaiter::await_suspend(Handle parent) {
    auto& promise = parent.promise();
    RoutineHandle child = promise.scheduler->StartChild(promise.slot, std::move(awaited));
    return promise.scheduler->SuspendFor(promise.slot, child);
}

void WaitForSeconds::await_suspend(Routine::Handle routine) const {
    auto& promise = routine.promise();
    promise.scheduler->Suspend(promise.slot, RoutineScheduler::WaitKind::ScaledTime, seconds);
}

void WaitForSecondsRealtime::await_suspend(Routine::Handle routine) const {
    auto& promise = routine.promise();
    promise.scheduler->Suspend(promise.slot, RoutineScheduler::WaitKind::RealTime, seconds);
}

void NextFrame::await_suspend(Routine::Handle routine) const {
    auto& promise = routine.promise();
    promise.scheduler->Suspend(promise.slot, RoutineScheduler::WaitKind::Frame);
}

void WaitUntil::await_suspend(Routine::Handle routine) {
    auto& promise = routine.promise();
    promise.scheduler->SuspendUntil(promise.slot, std::move(predicate));
}

bool WaitForRoutine::await_ready() const noexcept {
    return !other;
}

bool WaitForRoutine::await_suspend(Routine::Handle routine) const {
    auto& promise = routine.promise();
    return promise.scheduler->SuspendFor(promise.slot, other);
}

RoutineScheduler::~RoutineScheduler() {
    for (Entry& entry : entries_) {
        if (entry.alive) entry.frame.destroy();
    }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    if (!owner.gameObject().activeInHierarchy()) {
        spdlog::warn("Routine: cannot start a routine on '{}' because the object is inactive",
                     owner.gameObject().name());
        return {};
    }
    return Launch(owner, std::move(routine), {});
}

RoutineHandle RoutineScheduler::StartChild(uint32_t parentSlot, Routine child) {
    Entry& parent = entries_[parentSlot];
    if (parent.cancelled) return {};
    return Launch(*parent.owner, std::move(child), RoutineHandle{parentSlot, parent.generation});
}

RoutineHandle RoutineScheduler::Launch(Component& owner, Routine routine, RoutineHandle parent) {
    Routine::Handle frame = routine.Release();
    if (!frame) return {};
    uint32_t slot;
    if (freeSlots_.empty()) {
        slot = static_cast<uint32_t>(entries_.size());
        entries_.emplace_back();
    } else {
        slot = freeSlots_.back();
        freeSlots_.pop_back();
    }
    Entry& entry = entries_[slot];
    entry.frame = frame;
    entry.owner = &owner;
    entry.alive = true;
    entry.cancelled = false;
    entry.parent = parent;
    entry.awaited = {};
    frame.promise().scheduler = this;
    frame.promise().slot = slot;
    ++owner.routineCount_;
    ++running_;
    const RoutineHandle handle{slot, entry.generation};
    order_.push_back(handle);
    // A routine runs at once up to its first wait, as a plain call would.
    Resume(slot);
    return handle;
}

void RoutineScheduler::Suspend(uint32_t slot, WaitKind kind, double seconds) {
    Entry& entry = entries_[slot];
    entry.kind = kind;
    entry.suspendedFrame = clock_.frameCount;
    entry.until = kind == WaitKind::ScaledTime ? clock_.time + seconds
                  : kind == WaitKind::RealTime ? clock_.unscaledTime + seconds
                                               : 0.0;
}

void RoutineScheduler::SuspendUntil(uint32_t slot, std::function<bool()> predicate) {
    Suspend(slot, WaitKind::Until);
    entries_[slot].predicate = std::move(predicate);
}

bool RoutineScheduler::SuspendFor(uint32_t slot, RoutineHandle awaited) {
    // A stopped routine suspends at once so that its frame can be destroyed.
    if (entries_[slot].cancelled) return true;
    if (!IsRunning(awaited)) return false;
    Suspend(slot, WaitKind::Routine);
    entries_[slot].awaited = awaited;
    entries_[awaited.slot].parent = RoutineHandle{slot, entries_[slot].generation};
    return true;
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (!handle || handle.slot >= entries_.size()) return false;
    const Entry& entry = entries_[handle.slot];
    return entry.alive && entry.generation == handle.generation && !entry.cancelled;
}

bool RoutineScheduler::IsDue(const Entry& entry) const {
    if (!entry.alive || entry.executing || entry.suspendedFrame >= clock_.frameCount) return false;
    switch (entry.kind) {
        case WaitKind::Frame:
            return true;
        case WaitKind::ScaledTime:
            return clock_.time + kTimeEpsilon >= entry.until;
        case WaitKind::RealTime:
            return clock_.unscaledTime + kTimeEpsilon >= entry.until;
        case WaitKind::Until:
            return entry.predicate();
        case WaitKind::Routine:
            return !IsRunning(entry.awaited);
    }
    return false;
}

void RoutineScheduler::ResumeDue() {
    // In the order the routines were started, whatever slots they reuse, so that two routines due in the
    // same frame always run in the same order. Routines started during this stage have already run to
    // their first wait; they wait for a later frame. Ended ones drop out of the order as it is walked.
    const size_t count = order_.size();
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        const RoutineHandle handle = order_[i];
        const Entry& entry = entries_[handle.slot];
        if (!entry.alive || entry.generation != handle.generation) continue;
        order_[kept++] = handle;
        if (IsDue(entry)) Resume(handle.slot);
    }
    order_.erase(order_.begin() + static_cast<std::ptrdiff_t>(kept),
                 order_.begin() + static_cast<std::ptrdiff_t>(count));
}

void RoutineScheduler::Resume(uint32_t slot) {
    Routine::Handle frame = entries_[slot].frame;
    entries_[slot].executing = true;
    entries_[slot].predicate = nullptr;
    frame.resume();
    // entries_ may have grown while the routine ran, so look the entry up again.
    Entry& entry = entries_[slot];
    entry.executing = false;
    if (frame.done() || entry.cancelled) Finish(slot, frame.done() && !entry.cancelled);
}

void RoutineScheduler::Finish(uint32_t slot, bool completed) {
    Entry& entry = entries_[slot];
    const RoutineHandle parent = entry.parent;
    entry.frame.destroy();
    entry.frame = {};
    entry.predicate = nullptr;
    entry.alive = false;
    entry.cancelled = false;
    if (entry.owner != nullptr) --entry.owner->routineCount_;
    entry.owner = nullptr;
    if (++entry.generation == 0) entry.generation = 1;
    freeSlots_.push_back(slot);
    --running_;

    if (!parent || parent.slot >= entries_.size()) return;
    Entry& waiting = entries_[parent.slot];
    if (!waiting.alive || waiting.generation != parent.generation || waiting.cancelled) return;
    if (waiting.kind != WaitKind::Routine || waiting.awaited.slot != slot) return;
    if (completed && !waiting.executing) {
        Resume(parent.slot);
    } else {
        // Stopped from outside: the waiting routine carries on at the next routine stage, not inside the
        // stop.
        waiting.kind = WaitKind::Frame;
    }
}

void RoutineScheduler::Cancel(uint32_t slot) {
    Entry& entry = entries_[slot];
    if (entry.executing) {
        // Its frame is on the stack: let go of the owner now, destroy the frame when it suspends.
        entry.cancelled = true;
        --entry.owner->routineCount_;
        entry.owner = nullptr;
    } else {
        Finish(slot, false);
    }
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (IsRunning(handle)) Cancel(handle.slot);
}

void RoutineScheduler::StopAll(Component& owner) {
    for (uint32_t slot = 0; slot < entries_.size() && owner.routineCount_ > 0; ++slot) {
        Entry& entry = entries_[slot];
        if (entry.alive && entry.owner == &owner && !entry.cancelled) Cancel(slot);
    }
}

}  // namespace engine
