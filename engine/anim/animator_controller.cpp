/*
 * Builds the tables an animator plays from: states with their events, and triggers with the
 * transitions they fire. Names are resolved to vector positions as entries are added, so
 * transitions hold indices instead of strings. States have to be added before AddTransition or
 * SetDefaultState can name them. Bad input is logged and then ignored or corrected, never thrown.
 * Nothing is removed or reordered, so an index once returned stays valid.
 */
#include "engine/anim/animator_controller.h"

#include <spdlog/spdlog.h>

#include <algorithm>

namespace engine {

namespace {

// Shorter loops would wrap many times within one frame for no visible gain.
constexpr float kMinimumLoopLength = 0.01f;

}  // namespace

int AnimatorController::AddState(AnimatorState state) {
    if (FindState(state.name) >= 0) {
        spdlog::error("AnimatorController '{}': state '{}' is already defined; the second is ignored", name_,
                      state.name);
        return -1;
    }
    // Written as a negated comparison so that NaN, which fails every comparison, is caught along
    // with negative lengths.
    if (!(state.length >= 0.0f)) {
        spdlog::error("AnimatorController '{}': state '{}' has length {}; using 0", name_, state.name,
                      state.length);
        state.length = 0.0f;
    }
    // Runs after the check above, so a looping state given -1 s first becomes 0 and then 0.01 s.
    if (state.loop && state.length < kMinimumLoopLength) {
        spdlog::warn("AnimatorController '{}': looping state '{}' is shorter than {} s; lengthened to it",
                     name_, state.name, kMinimumLoopLength);
        state.length = kMinimumLoopLength;
    }
    // The stable sort keeps events with equal times in the order they were added.
    std::stable_sort(state.events.begin(), state.events.end(),
                     [](const AnimationEvent& a, const AnimationEvent& b) { return a.time < b.time; });
    // Growing the vector may move the states, so spans and pointers taken from states() earlier
    // must not be used afterwards.
    states_.push_back(std::move(state));
    const int index = static_cast<int>(states_.size()) - 1;
    if (defaultState_ < 0) defaultState_ = index;
    return index;
}

int AnimatorController::AddTrigger(std::string_view name) {
    const int found = FindTrigger(name);
    if (found >= 0) return found;
    triggers_.push_back({std::string(name), {}});
    return static_cast<int>(triggers_.size()) - 1;
}

void AnimatorController::AddTransition(std::string_view trigger, std::string_view from, std::string_view to) {
    const int fromIndex = from == kAnyState ? -1 : FindState(from);
    const int toIndex = FindState(to);
    // An index of -1 from FindState means missing, but in a stored transition it means any state,
    // so a failed lookup has to be rejected here.
    if ((from != kAnyState && fromIndex < 0) || toIndex < 0) {
        spdlog::error("AnimatorController '{}': transition on '{}' from '{}' to '{}' names a missing state",
                      name_, trigger, from.empty() ? "any state" : from, to);
        return;
    }
    // The trigger is created only once both states are known, so a rejected transition leaves no
    // new trigger behind.
    triggers_[static_cast<size_t>(AddTrigger(trigger))].transitions.push_back({fromIndex, toIndex});
}

void AnimatorController::SetDefaultState(std::string_view name) {
    const int index = FindState(name);
    if (index < 0) {
        spdlog::error("AnimatorController '{}': no state '{}' to make the default", name_, name);
        return;
    }
    defaultState_ = index;
}

int AnimatorController::FindState(std::string_view name) const {
    for (size_t i = 0; i < states_.size(); ++i) {
        if (states_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

int AnimatorController::FindTrigger(std::string_view name) const {
    for (size_t i = 0; i < triggers_.size(); ++i) {
        if (triggers_[i].name == name) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace engine
