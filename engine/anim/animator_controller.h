#pragma once

#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// A named operation called on the components of the animator's object when the playhead reaches
// `time` (seconds into the clip).
struct AnimationEvent {
    float time = 0.0f;
    std::string operation;
};

// Built in a chain: AnimatorState("attack_melee", 1.2f).WithEvent(0.4f, "OnCheckLastHit").WithExit("idle").
struct AnimatorState {
    AnimatorState(std::string stateName, float clipLength, bool looping = false)
        : name(std::move(stateName)), length(clipLength), loop(looping) {}

    AnimatorState& WithSpeed(float value) {
        speed = value;
        return *this;
    }
    AnimatorState& WithEvent(float time, std::string operation) {
        events.push_back({time, std::move(operation)});
        return *this;
    }
    // Entered when a non-looping clip reaches its end; without one the state holds its last pose.
    AnimatorState& WithExit(std::string state) {
        exitState = std::move(state);
        return *this;
    }

    std::string name;
    float length;  // seconds of the clip at speed 1
    bool loop;
    float speed = 1.0f;
    std::vector<AnimationEvent> events;
    std::string exitState;
};

// From -1 means from any state; a transition from any state into the current one restarts it.
struct TriggerTransition {
    int from = -1;
    int to = 0;
};

struct AnimatorTrigger {
    std::string name;
    std::vector<TriggerTransition> transitions;
};

// The states, triggers and events of one kind of character, built in code once and shared (const)
// by every animator that plays it. The first state added is the default until another is chosen.
class AnimatorController {
public:
    static constexpr std::string_view kAnyState = "";

    explicit AnimatorController(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    // Events are kept sorted by time. Returns the state's index, or -1 if the name is taken.
    int AddState(AnimatorState state);
    // Idempotent; returns the trigger's index.
    int AddTrigger(std::string_view name);
    // `from` may be kAnyState. Both states must have been added; otherwise logs and adds nothing.
    void AddTransition(std::string_view trigger, std::string_view from, std::string_view to);
    void SetDefaultState(std::string_view name);

    int FindState(std::string_view name) const;
    int FindTrigger(std::string_view name) const;
    int defaultState() const { return defaultState_; }
    std::span<const AnimatorState> states() const { return states_; }
    std::span<const AnimatorTrigger> triggers() const { return triggers_; }

private:
    std::string name_;
    std::vector<AnimatorState> states_;
    std::vector<AnimatorTrigger> triggers_;
    int defaultState_ = -1;
};

}  // namespace engine
