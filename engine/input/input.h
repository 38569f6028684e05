#pragma once

#include <glm/vec2.hpp>

#include "engine/input/input_feed.h"
#include "engine/input/input_state.h"

namespace engine {

// How game code reads the pointer. The reads go to the current InputState: a built-in one unless
// another has been installed with SetCurrent (a test's own, say).
class Input {
public:
    static bool GetMouseButtonDown(int button) { return Current().GetMouseButtonDown(button); }
    static bool GetMouseButton(int button) { return Current().GetMouseButton(button); }
    static bool GetMouseButtonUp(int button) { return Current().GetMouseButtonUp(button); }
    static glm::vec2 MousePosition() { return Current().MousePosition(); }
    static int TouchCount() { return Current().TouchCount(); }
    static Touch GetTouch(int index) { return Current().GetTouch(index); }

    static InputFeed& Feed() { return Current().feed(); }
    // Called by the engine once at the start of every frame.
    static void BeginFrame() { Current().BeginFrame(); }
    static void Reset() { Current().Reset(); }

    static InputState& Current();
    // nullptr goes back to the built-in state. The caller keeps the state alive while it is current.
    static void SetCurrent(InputState* state) { current_ = state; }

private:
    static inline InputState* current_ = nullptr;
};

}  // namespace engine
