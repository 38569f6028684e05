/*
 * Registers with the engine for as long as it lives, and on each Animate call passes both the
 * scaled and the unscaled step to every listed animator, which picks its own.
 */
#include "engine/anim/animator_system.h"

#include <spdlog/spdlog.h>

#include "engine/anim/animator.h"
#include "engine/core/engine.h"

namespace engine {

AnimatorSystem::AnimatorSystem(Engine& engine) : engine_(engine) {
    if (current_ != nullptr)
        spdlog::error("AnimatorSystem: a second one was created; the newest one is current");
    current_ = this;
    engine_.AddSystem(*this);
}

AnimatorSystem::~AnimatorSystem() {
    engine_.RemoveSystem(*this);
    // Destroying an older system leaves a newer current one in place.
    if (current_ == this) current_ = nullptr;
}

void AnimatorSystem::Animate(float deltaTime, float unscaledDeltaTime) {
    animators_.ForEach([=](Animator& animator) { animator.Advance(deltaTime, unscaledDeltaTime); });
}

}  // namespace engine
