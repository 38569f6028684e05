/*
 * Plays the states of an AnimatorController on one object and calls the operations named by their
 * events on that object's components. While enabled it is registered with the AnimatorSystem, if
 * one is running. Each Advance follows at most one pending trigger and then moves the playhead,
 * which may pass through several states in a single step. States start only through Enter, whose
 * entry count lets a running step notice that an event has switched the state.
 */
#include "engine/anim/animator.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/anim/animator_system.h"
#include "engine/core/game_object.h"

namespace engine {

Animator::Animator(std::shared_ptr<const AnimatorController> controller) {
    SetController(std::move(controller));
}

// A copy shares the controller and takes the speed settings, but not the playhead or pending
// triggers; it starts in the default state.
Animator::Animator(const Animator& other)
    : Component(other), speed(other.speed), unscaledTime(other.unscaledTime) {
    SetController(other.controller_);
}

void Animator::SetController(std::shared_ptr<const AnimatorController> controller) {
    // Setting the same controller again keeps the current state and pending triggers. A different
    // one must drop both, since they are indices into the controller's own lists.
    if (controller == controller_) return;
    controller_ = std::move(controller);
    pendingTriggers_.assign(controller_ ? controller_->triggers().size() : 0, 0);
    reportedOperations_.clear();
    state_ = -1;
    if (controller_ && controller_->defaultState() >= 0) Enter(controller_->defaultState(), 0.0f);
}

void Animator::Play(std::string_view stateName, float normalizedTime) {
    if (!RequireController("Play", stateName)) return;
    const int index = controller_->FindState(stateName);
    if (index < 0) {
        spdlog::error("Animator on '{}': controller '{}' has no state '{}' to play", gameObject().name(),
                      controller_->name(), stateName);
        return;
    }
    Enter(index, normalizedTime);
}

void Animator::SetTrigger(std::string_view name) {
    if (!RequireController("SetTrigger", name)) return;
    const int index = controller_->FindTrigger(name);
    if (index < 0) {
        spdlog::error("Animator on '{}': controller '{}' has no trigger '{}' to set", gameObject().name(),
                      controller_->name(), name);
        return;
    }
    // Stays set until a transition uses it or ResetTrigger clears it, so setting it twice before
    // then still gives one transition.
    pendingTriggers_[static_cast<size_t>(index)] = 1;
}

void Animator::ResetTrigger(std::string_view name) {
    if (!RequireController("ResetTrigger", name)) return;
    const int index = controller_->FindTrigger(name);
    if (index < 0) {
        spdlog::error("Animator on '{}': controller '{}' has no trigger '{}' to reset", gameObject().name(),
                      controller_->name(), name);
        return;
    }
    pendingTriggers_[static_cast<size_t>(index)] = 0;
}

const AnimatorState* Animator::currentState() const {
    return state_ >= 0 ? &controller_->states()[static_cast<size_t>(state_)] : nullptr;
}

std::string_view Animator::currentStateName() const {
    const AnimatorState* state = currentState();
    return state ? std::string_view(state->name) : std::string_view();
}

bool Animator::IsInState(std::string_view name) const {
    const AnimatorState* state = currentState();
    return state != nullptr && state->name == name;
}

// Whole loops plus the share of the current one: two loops and 0.45 seconds into a 0.9 second
// state give 2.5. A state without length counts as finished, which also avoids dividing by zero.
float Animator::NormalizedTime() const {
    const AnimatorState* state = currentState();
    if (state == nullptr) return 0.0f;
    if (state->length <= 0.0f) return 1.0f;
    return static_cast<float>(loops_) + time_ / state->length;
}

float Animator::CurrentStateLength() const {
    const AnimatorState* state = currentState();
    if (state == nullptr) return 0.0f;
    // A 0.9 second state at a rate of 1.5 takes 0.6 seconds; at rate 0 the plain length is
    // returned instead of dividing by zero.
    const float rate = std::abs(speed * state->speed);
    return rate > 0.0f ? state->length / rate : state->length;
}

void Animator::OnEnable() {
    if (AnimatorSystem* system = AnimatorSystem::Current()) {
        system->Add(*this);
    } else if (!std::exchange(reportedNoSystem_, true)) {
        spdlog::error("Animator on '{}': no AnimatorSystem is running, so it will not play",
                      gameObject().name());
    }
}

void Animator::OnDisable() {
    if (AnimatorSystem* system = AnimatorSystem::Current()) system->Remove(*this);
}

void Animator::Advance(float deltaTime, float unscaledDeltaTime) {
    if (state_ < 0) return;
    ApplyPendingTrigger();
    const float rate = speed * currentState()->speed;
    const float step = (unscaledTime ? unscaledDeltaTime : deltaTime) * rate;
    // A negative rate holds the playhead rather than running it backwards. RunPlayhead is called
    // even for a zero step, so events at the start of a newly entered state still fire.
    RunPlayhead(step > 0.0f ? step : 0.0f);
}

// The first trigger in the controller's order with a fitting transition wins, and the others wait
// for a later call. A trigger that does not fit the current state stays pending; a negative `from`
// fits every state.
void Animator::ApplyPendingTrigger() {
    const std::span<const AnimatorTrigger> triggers = controller_->triggers();
    for (size_t i = 0; i < triggers.size(); ++i) {
        if (pendingTriggers_[i] == 0) continue;
        for (const TriggerTransition& transition : triggers[i].transitions) {
            if (transition.from < 0 || transition.from == state_) {
                pendingTriggers_[i] = 0;
                Enter(transition.to, 0.0f);
                return;
            }
        }
    }
}

void Animator::RunPlayhead(float step) {
    // Each exit transition passes the rest of the step on; a chain through every state is the most a
    // step can take, which also ends chains of zero-length clips that lead back to each other.
    const size_t stateCount = controller_->states().size();
    for (size_t hop = 0; hop <= stateCount; ++hop) {
        const AnimatorState& state = controller_->states()[static_cast<size_t>(state_)];
        const uint32_t entry = entryCount_;
        // Only the first range after an entry includes its start. Later ranges leave it out, so an
        // event exactly where two steps meet fires once.
        bool includeFrom = std::exchange(entering_, false);
        float from = time_;
        float to = from + step;
        if (state.loop) {
            // With a length of 0.9, a playhead at 0.8 and a step of 0.3, events up to 0.9 fire,
            // loops_ goes up by one, and the new round then fires those from 0 to 0.2, its start
            // included.
            while (to >= state.length) {
                time_ = state.length;
                if (!FireEvents(state, from, state.length, includeFrom, entry)) return;
                to -= state.length;
                from = 0.0f;
                includeFrom = true;
                time_ = 0.0f;
                ++loops_;
            }
            time_ = to;
            FireEvents(state, from, to, includeFrom, entry);
            return;
        }
        const float end = std::min(to, state.length);
        time_ = end;
        if (!FireEvents(state, from, end, includeFrom, entry)) return;
        // finished_ lets the end be handled once per entry, so a missing exit state is not logged
        // again on every step.
        if (to < state.length || std::exchange(finished_, true)) return;
        if (state.exitState.empty()) return;
        const int next = controller_->FindState(state.exitState);
        if (next < 0) {
            spdlog::error("Animator on '{}': controller '{}' has no state '{}' to leave '{}' for",
                          gameObject().name(), controller_->name(), state.exitState, state.name);
            return;
        }
        Enter(next, 0.0f);
        // With a length of 0.5, a playhead at 0.4 and a step of 0.3, the next state plays the
        // remaining 0.2.
        step = to - state.length;
    }
}

bool Animator::FireEvents(const AnimatorState& state, float from, float to, bool includeFrom,
                          uint32_t entry) {
    // False means a handler destroyed or disabled the animator or caused a new entry, even into
    // the same state; the caller must then return without touching the playhead. The early break
    // relies on events sorted by time.
    const Ref<Animator> self(this);
    for (const AnimationEvent& event : state.events) {
        if (event.time > to) break;
        if (event.time < from || (event.time == from && !includeFrom)) continue;
        CallEvent(event, state);
        if (!self || !isActiveAndEnabled() || entryCount_ != entry) return false;
    }
    return true;
}

void Animator::CallEvent(const AnimationEvent& event, const AnimatorState& state) {
    // Every component that has the operation is called, not just the first. The reference is
    // checked after each call because an operation may destroy this animator.
    const Ref<Animator> self(this);
    GameObject& object = gameObject();
    bool found = false;
    // The count is read afresh: an event may add or remove components of its own object.
    for (size_t i = 0; self && i < object.componentCount(); ++i) {
        Component& component = object.GetComponentAt(i);
        if (const NamedOperation* operation = component.FindOperation(event.operation)) {
            found = true;
            operation->call(component);
        }
    }
    if (found || !self) return;
    const std::string_view name = event.operation;
    // Each missing operation is logged once per controller, or a looping state would repeat the
    // error every round.
    if (std::find(reportedOperations_.begin(), reportedOperations_.end(), name) != reportedOperations_.end())
        return;
    reportedOperations_.push_back(name);
    spdlog::error(
        "Animator on '{}': no component has operation '{}' for the event of state '{}' (controller '{}')",
        object.name(), name, state.name, controller_->name());
}

void Animator::Enter(int state, float normalizedTime) {
    const AnimatorState& entered = controller_->states()[static_cast<size_t>(state)];
    state_ = state;
    ++entryCount_;
    entering_ = true;
    finished_ = false;
    // In a looping state a start of 2.25 means two loops done and a quarter of the third;
    // otherwise it is capped at the end. Negative and non-finite values start at 0.
    const float start = std::isfinite(normalizedTime) ? std::max(normalizedTime, 0.0f) : 0.0f;
    if (entered.loop) {
        const float whole = std::floor(start);
        loops_ = static_cast<uint32_t>(whole);
        time_ = (start - whole) * entered.length;
    } else {
        loops_ = 0;
        time_ = std::min(start, 1.0f) * entered.length;
    }
}

bool Animator::RequireController(std::string_view action, std::string_view name) const {
    if (controller_) return true;
    spdlog::error("Animator on '{}': {}('{}') ignored, it has no controller", gameObject().name(), action,
                  name);
    return false;
}

}  // namespace engine
