#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/animator_controller.h"
#include "engine/core/component.h"

namespace engine {

// Plays the states of a shared controller: which state, and how far into its clip. Poses are worked
// out elsewhere from (state, normalised time); this keeps the timing, the triggers and the events.
//
// - The playhead advances in the AnimatorSystem's animation step of each frame, in scaled time unless
//   `unscaledTime` is set, at `speed` times the state's speed (a negative product holds it still).
//   A disabled animator, or one whose object is off, neither advances nor fires events and keeps
//   its state for when it is switched back on.
// - Play switches state at once. Triggers are weighed at the next animation step, before the
//   playhead moves: the first set trigger (in the controller's order) that has a transition from the
//   current state fires it and is consumed; at most one transition fires per step. A trigger with no
//   transition from the current state stays set until one fires or ResetTrigger clears it.
// - Events fire once each time the playhead passes their time, across loop wraps and however long
//   the step. Events at the time a state is entered at (0 for a transition) fire in the first step
//   after entry. An event that switches state or turns the animator off ends the step.
class Animator final : public Component {
public:
    Animator() = default;
    explicit Animator(std::shared_ptr<const AnimatorController> controller);
    // Copies the settings and controller; the copy starts in the default state with no trigger set.
    Animator(const Animator& other);

    float speed = 1.0f;
    bool unscaledTime = false;

    const std::shared_ptr<const AnimatorController>& controller() const { return controller_; }
    // Enters the controller's default state and clears the triggers (unless it is the same controller).
    void SetController(std::shared_ptr<const AnimatorController> controller);

    // normalizedTime is the fraction of the clip to start at; a looping state takes loops past 1 too.
    void Play(std::string_view stateName, float normalizedTime = 0.0f);
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);

    // nullptr while there is no controller (or it has no states).
    const AnimatorState* currentState() const;
    std::string_view currentStateName() const;
    bool IsInState(std::string_view name) const;
    // Fraction of the clip played since the state was entered. Looping states count on past 1 (2.25 is
    // a quarter into the third loop); others stop at 1 at the end of the clip.
    float NormalizedTime() const;
    // Seconds one pass of the current clip takes at the current speeds (the clip length while the
    // speed is 0, so that a caller waiting on it does not wait for ever).
    float CurrentStateLength() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    void Advance(float deltaTime, float unscaledDeltaTime);
    void ApplyPendingTrigger();
    void RunPlayhead(float step);
    // False once an event call has ended the step (state switched, animator off or destroyed).
    bool FireEvents(const AnimatorState& state, float from, float to, bool includeFrom, uint32_t entry);
    void CallEvent(const AnimationEvent& event, const AnimatorState& state);
    void Enter(int state, float normalizedTime);
    bool RequireController(std::string_view action, std::string_view name) const;

    std::shared_ptr<const AnimatorController> controller_;
    int state_ = -1;
    float time_ = 0.0f;  // seconds into the current loop of the clip
    uint32_t loops_ = 0;
    uint32_t entryCount_ = 0;  // tells event calls whether they switched state
    bool entering_ = false;
    bool finished_ = false;
    bool reportedNoSystem_ = false;
    std::vector<uint8_t> pendingTriggers_;
    std::vector<std::string_view> reportedOperations_;  // views into the controller's strings

    friend class AnimatorSystem;
};

}  // namespace engine
