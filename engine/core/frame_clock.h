#pragma once

#include <cstdint>

namespace engine {

// The engine's clocks for the current frame. Scaled values follow timeScale; unscaled ones follow
// the real (or, headless, the fixed) frame step.
struct FrameClock {
    double time = 0.0;
    double unscaledTime = 0.0;
    double fixedTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    // A long stall (a debugger, a slow load) is replayed as at most this much game time.
    float maximumDeltaTime = 1.0f / 3.0f;
    int maximumFixedStepsPerFrame = 8;
    uint64_t frameCount = 0;
    bool inFixedStep = false;
};

}  // namespace engine
