#pragma once

#include <cstdint>
#include <functional>

#include "engine/tween/ease.h"
#include "engine/tween/ease_curve.h"

namespace engine {

struct TweenSlot;
struct TweenHooks;

// Restart plays every loop from the start; Yoyo plays every other loop backwards; Incremental starts
// each loop where the previous one ended, so a move of +2 looped three times ends 6 away.
enum class LoopType : uint8_t { Restart, Yoyo, Incremental };

// Fast turns the shortest way to the end rotation; FastBeyond360 runs each Euler angle from its current
// value (read in 0..360) to the given one, so an end yaw of 720 turns two full times.
enum class RotateMode : uint8_t { Fast, FastBeyond360 };

// A handle to a running tween: a slot and a generation in the tween pool. Once the tween has ended the
// handle names nothing, and every call on it does nothing, so keeping stale handles is harmless.
// Setters return the handle for chaining: Tweens::Move(t, to, 1).SetEase(Ease::OutCubic).SetDelay(0.5f).
//
// A tween waits its delay, then reads its start value from the target (so tweens queued with delays
// chain), then runs its loops. It ends when its last loop completes, when it is killed, or, silently
// and with no callback, when its target is destroyed.
class Tween {
public:
    Tween() = default;

    Tween SetEase(Ease ease) const;
    Tween SetEase(EaseCurve curve) const;
    Tween SetDelay(float seconds) const;
    // count 1 plays once; -1 (or any negative count) loops until killed.
    Tween SetLoops(int count, LoopType type = LoopType::Restart) const;
    // A real-time tween follows the unscaled clock, so it keeps running at time scale 0.
    Tween SetRealTime(bool realTime = true) const;
    // The end value is an offset from the start value.
    Tween SetRelative(bool relative = true) const;
    // Plays from the end value back to the value the target had when the tween started.
    Tween From() const;

    Tween OnStart(std::function<void()> callback) const;
    Tween OnUpdate(std::function<void()> callback) const;
    Tween OnComplete(std::function<void()> callback) const;
    // Runs last, whenever the tween ends other than through its target being destroyed.
    Tween OnKill(std::function<void()> callback) const;

    Tween Pause() const;
    Tween Play() const;
    // complete: jump to the value the tween would end at and run OnComplete first.
    void Kill(bool complete = false) const;

    bool IsActive() const;
    bool IsPlaying() const;

    bool operator==(const Tween& other) const = default;

private:
    Tween(uint32_t slot, uint32_t generation) : slot_(slot), generation_(generation) {}
    // The record of the tween this handle names while it runs, else nullptr.
    TweenSlot* Slot() const;
    static TweenHooks& Hooks(const TweenSlot& slot);
    Tween SetFlag(uint8_t flag, bool on) const;
    Tween SetCallback(std::function<void()> TweenHooks::*member, std::function<void()> callback) const;

    uint32_t slot_ = 0;
    uint32_t generation_ = 0;  // 0 is never handed out

    friend class TweenSystem;
};

}  // namespace engine
