#include "engine/core/time.h"

#include <algorithm>

#include "engine/core/engine.h"

namespace engine {

namespace {
FrameClock& Clock() {
    return Engine::Current().clock();
}
}  // namespace

float Time::deltaTime() {
    return Clock().deltaTime;
}
float Time::unscaledDeltaTime() {
    return Clock().unscaledDeltaTime;
}
double Time::time() {
    return Clock().time;
}
double Time::unscaledTime() {
    return Clock().unscaledTime;
}
float Time::timeScale() {
    return Clock().timeScale;
}
// A new scale applies from the next frame's step, as the current frame's times are already taken.
void Time::SetTimeScale(float scale) {
    Clock().timeScale = std::max(scale, 0.0f);
}
float Time::fixedDeltaTime() {
    return Clock().fixedDeltaTime;
}
void Time::SetFixedDeltaTime(float step) {
    Clock().fixedDeltaTime = std::max(step, 0.0001f);
}
uint64_t Time::frameCount() {
    return Clock().frameCount;
}

}  // namespace engine
