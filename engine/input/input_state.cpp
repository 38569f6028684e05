#include "engine/input/input_state.h"

#include <cstddef>

namespace engine {

void InputState::BeginFrame() {
    pressed_ = false;
    released_ = false;
    canceled_ = false;
    previousPosition_ = position_;

    size_t used = 0;
    while (used < feed_.events_.size()) {
        const InputFeed::Event& event = feed_.events_[used++];
        const bool ends = event.kind == InputFeed::Kind::Up || event.kind == InputFeed::Kind::Cancel;
        const bool press = event.kind == InputFeed::Kind::Down && !held_;
        const bool release = ends && held_;
        if (event.kind != InputFeed::Kind::Cancel) position_ = event.position;
        if (press) held_ = pressed_ = true;
        if (release) {
            held_ = false;
            released_ = true;
            canceled_ = event.kind == InputFeed::Kind::Cancel;
        }
        // A press or release closes this frame's reading, so the touch begins where the press was
        // and ends where the release was; whatever followed it shows from the next frame.
        if (press || release) break;
    }
    feed_.events_.erase(feed_.events_.begin(), feed_.events_.begin() + static_cast<std::ptrdiff_t>(used));
}

void InputState::Reset() {
    *this = InputState{};
}

Touch InputState::GetTouch(int index) const {
    if (index != 0 || TouchCount() == 0) return Touch{};
    Touch touch;
    touch.position = position_;
    touch.deltaPosition = pressed_ ? glm::vec2(0.0f) : position_ - previousPosition_;
    if (pressed_) {
        touch.phase = TouchPhase::Began;
    } else if (released_) {
        touch.phase = canceled_ ? TouchPhase::Canceled : TouchPhase::Ended;
    } else {
        touch.phase = position_ != previousPosition_ ? TouchPhase::Moved : TouchPhase::Stationary;
    }
    return touch;
}

}  // namespace engine
