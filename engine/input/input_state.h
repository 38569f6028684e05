#pragma once

#include <glm/vec2.hpp>

#include "engine/input/input_feed.h"

namespace engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    glm::vec2 position{0.0f};
    // Since the previous frame; zero on the frame the touch began.
    glm::vec2 deltaPosition{0.0f};
    TouchPhase phase = TouchPhase::Canceled;
};

// The primary pointer as one frame sees it, built from the feed at the start of every frame.
//
// A frame reads the feed up to and including the first press or release; the rest waits for the next
// frame. So a press and release fed within one frame read as Down on this frame and Up on the next,
// and no tap is lost, whatever the frame rate.
class InputState {
public:
    InputFeed& feed() { return feed_; }
    // The input poll: turns the fed events into this frame's state.
    void BeginFrame();
    // Back to no pointer at the origin, with nothing waiting in the feed.
    void Reset();

    // Only button 0, the primary pointer, is ever pressed; 1 and 2 are accepted and read as up.
    bool GetMouseButtonDown(int button) const { return button == 0 && pressed_; }
    bool GetMouseButton(int button) const { return button == 0 && held_; }
    // A cancel also reads as a release here, so that nothing waiting for the button to come up sticks.
    bool GetMouseButtonUp(int button) const { return button == 0 && released_; }
    glm::vec2 MousePosition() const { return position_; }

    // The primary pointer while it is held and on the frame it ends.
    int TouchCount() const { return held_ || released_ ? 1 : 0; }
    // A default Touch (phase Canceled) for an index at or past TouchCount().
    Touch GetTouch(int index) const;

private:
    InputFeed feed_;
    glm::vec2 position_{0.0f};
    glm::vec2 previousPosition_{0.0f};
    bool held_ = false;
    bool pressed_ = false;
    bool released_ = false;
    bool canceled_ = false;
};

}  // namespace engine
