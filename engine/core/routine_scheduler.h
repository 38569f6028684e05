#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/routine.h"

namespace engine {

class Component;
struct FrameClock;

// Owns the frames of all running routines. Entries sit in reusable slots; a generation per slot lets
// handles and parent links outlive the routine they named. Frames are destroyed only when no code of
// theirs is on the stack: a routine stopped while it runs is finished when it next suspends.
class RoutineScheduler {
public:
    explicit RoutineScheduler(const FrameClock& clock) : clock_(clock) {}
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineHandle Start(Component& owner, Routine routine);
    void Stop(RoutineHandle handle);
    void StopAll(Component& owner);
    bool IsRunning(RoutineHandle handle) const;
    // The routine stage of a frame: resumes every routine whose wait is over.
    void ResumeDue();
    size_t RunningCount() const { return running_; }

    enum class WaitKind : uint8_t { Frame, ScaledTime, RealTime, Until, Routine };
    void Suspend(uint32_t slot, WaitKind kind, double until = 0.0);
    void SuspendUntil(uint32_t slot, std::function<bool()> predicate);
    // Links the waiting routine to the awaited one; false when the awaited one has already ended.
    bool SuspendFor(uint32_t slot, RoutineHandle awaited);
    RoutineHandle StartChild(uint32_t parentSlot, Routine child);

private:
    struct Entry {
        Routine::Handle frame;
        Component* owner = nullptr;
        uint32_t generation = 1;
        bool alive = false;
        bool executing = false;
        bool cancelled = false;
        WaitKind kind = WaitKind::Frame;
        uint64_t suspendedFrame = 0;
        double until = 0.0;
        std::function<bool()> predicate;
        RoutineHandle awaited;
        RoutineHandle parent;  // the routine waiting for this one, if any
    };

    RoutineHandle Launch(Component& owner, Routine routine, RoutineHandle parent);
    bool IsDue(const Entry& entry) const;
    void Resume(uint32_t slot);
    void Finish(uint32_t slot, bool completed);
    void Cancel(uint32_t slot);

    const FrameClock& clock_;
    std::vector<Entry> entries_;
    std::vector<uint32_t> freeSlots_;
    // Running routines in the order they were started (ended ones linger until the next routine stage).
    std::vector<RoutineHandle> order_;
    size_t running_ = 0;
};

}  // namespace engine
