#pragma once

#include <glm/vec2.hpp>
#include <vector>

namespace engine {

// What the platform (window events) or a script reports about the primary pointer, in screen pixels
// with the origin bottom-left and y up. Events wait here until the next frame's input poll reads them.
class InputFeed {
public:
    enum class Kind { Down, Move, Up, Cancel };
    struct Event {
        Kind kind;
        glm::vec2 position;
    };

    void PointerDown(glm::vec2 position) { events_.push_back({Kind::Down, position}); }
    void PointerMove(glm::vec2 position) { events_.push_back({Kind::Move, position}); }
    void PointerUp(glm::vec2 position) { events_.push_back({Kind::Up, position}); }
    // The system took the pointer away (a gesture, lost focus): the touch ends as Canceled, not Ended.
    void Cancel() { events_.push_back({Kind::Cancel, {}}); }

    const std::vector<Event>& pending() const { return events_; }
    void Clear() { events_.clear(); }

private:
    friend class InputState;
    std::vector<Event> events_;
};

}  // namespace engine
