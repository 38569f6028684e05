#pragma once

namespace engine {

// A service that the frame loop drives at fixed points (physics, animation, tweens, rendering).
// Each hook is optional; systems run in the order they were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    // Start of the frame, before any hook: read the platform's events.
    virtual void PollInput() {}
    // Each fixed step, after the components' physics-step hooks: simulate and report contacts.
    virtual void FixedStep(float /*step*/) {}
    // After per-frame hooks, routines and delayed calls: advance animators, particles and tweens.
    virtual void Animate(float /*deltaTime*/, float /*unscaledDeltaTime*/) {}
    // After the after-frame hooks.
    virtual void Render() {}
    // The app went to the background (true) or came back (false).
    virtual void OnPause(bool /*paused*/) {}
};

}  // namespace engine
