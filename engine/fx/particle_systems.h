#pragma once

#include "engine/core/engine_system.h"
#include "engine/core/system_list.h"

namespace engine {

class Engine;
class ParticleSystem;

// Simulates every enabled particle system on an active object in the animation step of each frame.
class ParticleSystems final : public EngineSystem {
public:
    explicit ParticleSystems(Engine& engine);
    ~ParticleSystems() override;
    ParticleSystems(const ParticleSystems&) = delete;
    ParticleSystems& operator=(const ParticleSystems&) = delete;

    static ParticleSystems* Current() { return current_; }

    void Animate(float deltaTime, float unscaledDeltaTime) override;

    // Every enabled system on an active object, in the order they were switched on; for drawing them.
    template <class Visit>
    void ForEachSystem(Visit&& visit) {
        systems_.ForEach(visit);
    }

private:
    void Add(ParticleSystem& system) { systems_.Add(system); }
    void Remove(ParticleSystem& system) { systems_.Remove(system); }

    static inline ParticleSystems* current_ = nullptr;
    Engine& engine_;
    SystemList<ParticleSystem> systems_;

    friend class ParticleSystem;
};

}  // namespace engine
