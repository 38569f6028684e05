#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine_system.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_slot.h"

namespace engine {

class Engine;
class Object;

// Steps every tween once a frame, in the animation stage. Tweens live in a pool of fixed-size chunks:
// a slot never moves, so callbacks may create and kill tweens (their own included) in the middle of a
// step, and once the pool has grown to the game's peak, steps and new tweens reuse it without
// allocating (callables that outgrow std::function's small buffer aside).
//
// Tweens are stepped in the order they were made. One made during a step (from a callback) takes its
// first step on the next frame; one made earlier in the frame takes its first step this frame.
class TweenSystem final : public EngineSystem {
public:
    explicit TweenSystem(Engine& engine);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    static TweenSystem* Current() { return current_; }

    void Animate(float deltaTime, float unscaledDeltaTime) override;

    // The setup's target and kind must be set; the front (Tweens) checks the rest.
    Tween Create(TweenSetup setup);
    // Ends every tween on target; returns how many ended.
    int KillAll(const Object& target, bool complete);
    // Tweens that have not ended.
    size_t activeCount() const { return active_.size() - deadCount_; }

private:
    static constexpr uint32_t kChunkBits = 10;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;
    struct Chunk {
        std::array<TweenSlot, kChunkSize> slots;
        std::array<TweenHooks, kChunkSize> hooks;
    };

    TweenSlot& SlotAt(uint32_t index) {
        return chunks_[index >> kChunkBits]->slots[index & (kChunkSize - 1)];
    }
    TweenHooks& HooksOf(const TweenSlot& slot) {
        return chunks_[slot.index >> kChunkBits]->hooks[slot.index & (kChunkSize - 1)];
    }
    // The slot of a tween that has not ended, or nullptr for a stale or empty handle.
    TweenSlot* Find(const Tween& handle);

    // Waits out the delay, starts the tween, wraps loops; false when there is nothing to show this step.
    bool Cross(TweenSlot& slot, Object& target, float step);
    void Show(TweenSlot& slot, Object& target, float linear);
    void Finish(TweenSlot& slot, Object& target, bool stepped);
    void Kill(TweenSlot& slot, bool complete);
    void Shift(TweenSlot& slot, float loops);
    void MarkDead(TweenSlot& slot);
    void FireOnce(TweenSlot& slot, std::function<void()> TweenHooks::*callback);
    void FireUpdate(TweenSlot& slot);
    void Grow();
    std::unique_ptr<TextRoller> TakeTextRoller(TextRollSetup setup);
    void Release(TweenSlot& slot);
    void ReleaseDead();

    static inline TweenSystem* current_ = nullptr;
    // Process-wide, so that a handle from an earlier system never names a tween of a later one.
    static inline uint32_t lastGeneration_ = 0;

    Engine& engine_;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    std::vector<uint32_t> free_;
    // In creation order; ended tweens stay until the end of the step. Slots never move, so the pass
    // reads them straight through these pointers.
    std::vector<TweenSlot*> active_;
    size_t deadCount_ = 0;
    // Rollers of ended text rolls, ready for the next ones.
    std::vector<std::unique_ptr<TextRoller>> spareTextRollers_;

    friend class Tween;
};

}  // namespace engine
