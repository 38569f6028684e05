#pragma once

#include "engine/core/engine_system.h"
#include "engine/core/system_list.h"

namespace engine {

class Animator;
class Engine;

// Advances every enabled animator on an active object in the animation step of each frame.
class AnimatorSystem final : public EngineSystem {
public:
    explicit AnimatorSystem(Engine& engine);
    ~AnimatorSystem() override;
    AnimatorSystem(const AnimatorSystem&) = delete;
    AnimatorSystem& operator=(const AnimatorSystem&) = delete;

    static AnimatorSystem* Current() { return current_; }

    void Animate(float deltaTime, float unscaledDeltaTime) override;

private:
    void Add(Animator& animator) { animators_.Add(animator); }
    void Remove(Animator& animator) { animators_.Remove(animator); }

    static inline AnimatorSystem* current_ = nullptr;
    Engine& engine_;
    SystemList<Animator> animators_;

    friend class Animator;
};

}  // namespace engine
