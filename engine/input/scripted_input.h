#pragma once

#include <cstdint>
#include <glm/vec2.hpp>
#include <map>

#include "engine/input/input_feed.h"

namespace engine {

// A fixed timeline of pointer actions keyed by frame number, for tests and the bot. Actions that fall
// on one frame are fed in the order they were added. Applying never changes the timeline, so one
// script replays the same way any number of times.
class ScriptedInput {
public:
    ScriptedInput& Down(uint64_t frame, glm::vec2 position);
    ScriptedInput& MoveTo(uint64_t frame, glm::vec2 position);
    ScriptedInput& Up(uint64_t frame, glm::vec2 position);
    ScriptedInput& Cancel(uint64_t frame);
    // One move a frame from fromFrame (at from) to toFrame (exactly at to), evenly spaced. Moves only:
    // add Down and Up around it, or use Swipe. A toFrame not after fromFrame gives one move to `to`.
    ScriptedInput& Drag(uint64_t fromFrame, uint64_t toFrame, glm::vec2 from, glm::vec2 to);
    // Down and Up fed on one frame.
    ScriptedInput& Tap(uint64_t frame, glm::vec2 position);
    // Down at fromFrame, the drag, and Up at toFrame.
    ScriptedInput& Swipe(uint64_t fromFrame, uint64_t toFrame, glm::vec2 from, glm::vec2 to);

    // Feeds whatever falls on this frame.
    void Apply(uint64_t frame, InputFeed& feed) const;

    bool empty() const { return actions_.empty(); }
    // The frame of the last action; 0 when empty.
    uint64_t lastFrame() const { return actions_.empty() ? 0 : actions_.rbegin()->first; }
    void Clear() { actions_.clear(); }

private:
    // A multimap keeps actions with equal keys in insertion order.
    std::multimap<uint64_t, InputFeed::Event> actions_;
};

}  // namespace engine
