#pragma once

#include <cstdint>

namespace engine {

// Read and set the running engine's clocks from anywhere on the main thread.
class Time {
public:
    // Inside a physics-step hook this is the fixed step, as the hook's motion expects.
    static float deltaTime();
    static float unscaledDeltaTime();
    static double time();
    static double unscaledTime();
    static float timeScale();
    static void SetTimeScale(float scale);
    static float fixedDeltaTime();
    static void SetFixedDeltaTime(float step);
    static uint64_t frameCount();
};

}  // namespace engine
