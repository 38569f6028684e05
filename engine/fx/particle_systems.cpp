/*
 * Hooks into the engine's animation step and passes its scaled delta time to each registered
 * particle system. Components find the service through a static pointer to the newest instance.
 */
#include "engine/fx/particle_systems.h"

#include <spdlog/spdlog.h>

#include "engine/core/engine.h"
#include "engine/fx/particle_system.h"

namespace engine {

ParticleSystems::ParticleSystems(Engine& engine) : engine_(engine) {
    if (current_ != nullptr)
        spdlog::error("ParticleSystems: a second one was created; the newest one is current");
    current_ = this;
    engine_.AddSystem(*this);
}

ParticleSystems::~ParticleSystems() {
    engine_.RemoveSystem(*this);
    // Destroying an older instance leaves a newer one current.
    if (current_ == this) current_ = nullptr;
}

void ParticleSystems::Animate(float deltaTime, float /*unscaledDeltaTime*/) {
    systems_.ForEach([=](ParticleSystem& system) { system.Simulate(deltaTime); });
}

}  // namespace engine
