/*
 * Carries out the calls on a tween handle by looking its slot up in the current TweenSystem each
 * time and editing the record found. When there is none, setters change nothing and still return
 * the handle, so chains keep working. Callbacks and custom curves live in a separate hooks record,
 * and setting one marks the slot with kHooked.
 */
#include "engine/tween/tween.h"

#include <utility>

#include "engine/tween/tween_system.h"

namespace engine {

using namespace tween_flags;

TweenSlot* Tween::Slot() const {
    TweenSystem* system = TweenSystem::Current();
    return system != nullptr ? system->Find(*this) : nullptr;
}

// Call only after Slot() has found the tween, since the current system is used here without a null
// check.
TweenHooks& Tween::Hooks(const TweenSlot& slot) {
    return TweenSystem::Current()->HooksOf(slot);
}

Tween Tween::SetFlag(uint8_t flag, bool on) const {
    if (TweenSlot* slot = Slot())
        slot->flags = static_cast<uint8_t>(on ? slot->flags | flag : slot->flags & ~flag);
    return *this;
}

Tween Tween::SetCallback(std::function<void()> TweenHooks::*member, std::function<void()> callback) const {
    if (TweenSlot* slot = Slot()) {
        slot->flags |= kHooked;
        Hooks(*slot).*member = std::move(callback);
    }
    return *this;
}

Tween Tween::SetEase(Ease ease) const {
    if (TweenSlot* slot = Slot()) {
        slot->ease = ease;
        // Replacing the curve releases this slot's share of its keys or function. kHooked stays
        // set, as callbacks may still be in the record.
        if (slot->flags & kCustomEase) Hooks(*slot).curve = EaseCurve();
        slot->flags = static_cast<uint8_t>(slot->flags & ~kCustomEase);
    }
    return *this;
}

Tween Tween::SetEase(EaseCurve curve) const {
    if (TweenSlot* slot = Slot()) {
        slot->flags |= kCustomEase | kHooked;
        Hooks(*slot).curve = std::move(curve);
    }
    return *this;
}

Tween Tween::SetDelay(float seconds) const {
    // The comparison turns negative delays and NaN into 0.
    if (TweenSlot* slot = Slot()) slot->delay = seconds > 0.0f ? seconds : 0.0f;
    return *this;
}

Tween Tween::SetLoops(int count, LoopType type) const {
    if (TweenSlot* slot = Slot()) {
        // A count of 0 plays once, and -5 is stored as -1.
        slot->loops = count < 0 ? -1 : (count == 0 ? 1 : count);
        slot->loopType = type;
    }
    return *this;
}

Tween Tween::SetRealTime(bool realTime) const {
    return SetFlag(kRealTime, realTime);
}
Tween Tween::SetRelative(bool relative) const {
    return SetFlag(kRelative, relative);
}
Tween Tween::From() const {
    return SetFlag(kFrom, true);
}

Tween Tween::OnStart(std::function<void()> callback) const {
    return SetCallback(&TweenHooks::onStart, std::move(callback));
}

Tween Tween::OnUpdate(std::function<void()> callback) const {
    // Tested before the move, which leaves callback in an unspecified state. An empty callback
    // clears kHasOnUpdate again.
    const bool set = static_cast<bool>(callback);
    SetCallback(&TweenHooks::onUpdate, std::move(callback));
    return SetFlag(kHasOnUpdate, set);
}

Tween Tween::OnComplete(std::function<void()> callback) const {
    return SetCallback(&TweenHooks::onComplete, std::move(callback));
}

Tween Tween::OnKill(std::function<void()> callback) const {
    return SetCallback(&TweenHooks::onKill, std::move(callback));
}

Tween Tween::Pause() const {
    return SetFlag(kPaused, true);
}
Tween Tween::Play() const {
    return SetFlag(kPaused, false);
}

void Tween::Kill(bool complete) const {
    if (TweenSlot* slot = Slot()) TweenSystem::Current()->Kill(*slot, complete);
}

bool Tween::IsActive() const {
    const TweenSlot* slot = Slot();
    // A slot can still be found after its target object is gone; such a tween counts as inactive.
    return slot != nullptr && slot->target.GetObject() != nullptr;
}

bool Tween::IsPlaying() const {
    // IsActive has just found the slot, so the second lookup is not null.
    return IsActive() && !(Slot()->flags & kPaused);
}

}  // namespace engine
