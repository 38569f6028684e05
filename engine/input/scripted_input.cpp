/*
 * Builds a timeline of pointer events keyed by frame, and feeds one frame's events at a time into
 * an InputFeed. The building calls return the same object for chaining, and the gestures are
 * composed from the single actions, so call order decides the order within a frame.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>

namespace engine {

ScriptedInput& ScriptedInput::Down(uint64_t frame, glm::vec2 position) {
    actions_.emplace(frame, InputFeed::Event{InputFeed::Kind::Down, position});
    return *this;
}

ScriptedInput& ScriptedInput::MoveTo(uint64_t frame, glm::vec2 position) {
    actions_.emplace(frame, InputFeed::Event{InputFeed::Kind::Move, position});
    return *this;
}

ScriptedInput& ScriptedInput::Up(uint64_t frame, glm::vec2 position) {
    actions_.emplace(frame, InputFeed::Event{InputFeed::Kind::Up, position});
    return *this;
}

ScriptedInput& ScriptedInput::Cancel(uint64_t frame) {
    actions_.emplace(frame, InputFeed::Event{InputFeed::Kind::Cancel, glm::vec2(0.0f)});
    return *this;
}

ScriptedInput& ScriptedInput::Drag(uint64_t fromFrame, uint64_t toFrame, glm::vec2 from, glm::vec2 to) {
    // Leaving here also keeps the unsigned difference below from wrapping or being a zero divisor.
    if (toFrame <= fromFrame) return MoveTo(fromFrame, to);
    const float frames = static_cast<float>(toFrame - fromFrame);
    const glm::vec2 span = to - from;
    // Stops before toFrame so that the last move lands on the exact target without rounding.
    // Frames 10 to 14 over 0 to 100 give 0, 25, 50, 75, then 100.
    for (uint64_t frame = fromFrame; frame < toFrame; ++frame) {
        // One operation a statement, so that no compiler fuses them and a replay moves the same
        // everywhere.
        const float t = static_cast<float>(frame - fromFrame) / frames;
        const glm::vec2 offset = span * t;
        MoveTo(frame, from + offset);
    }
    return MoveTo(toFrame, to);
}

ScriptedInput& ScriptedInput::Tap(uint64_t frame, glm::vec2 position) {
    return Down(frame, position).Up(frame, position);
}

ScriptedInput& ScriptedInput::Swipe(uint64_t fromFrame, uint64_t toFrame, glm::vec2 from, glm::vec2 to) {
    // Down is added before the first move and Up after the last, since they share frames. The max
    // keeps Up from landing before Down when toFrame is the earlier frame.
    return Down(fromFrame, from).Drag(fromFrame, toFrame, from, to).Up(std::max(fromFrame, toFrame), to);
}

void ScriptedInput::Apply(uint64_t frame, InputFeed& feed) const {
    // A frame with no actions gives an empty range and feeds nothing.
    const auto [begin, end] = actions_.equal_range(frame);
    for (auto at = begin; at != end; ++at) {
        const InputFeed::Event& action = at->second;
        switch (action.kind) {
            case InputFeed::Kind::Down:
                feed.PointerDown(action.position);
                break;
            case InputFeed::Kind::Move:
                feed.PointerMove(action.position);
                break;
            case InputFeed::Kind::Up:
                feed.PointerUp(action.position);
                break;
            case InputFeed::Kind::Cancel:
                feed.Cancel();
                break;
        }
    }
}

}  // namespace engine
