#pragma once

#include <cstddef>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/fx/particle.h"
#include "engine/fx/particle_shape.h"

namespace engine {

enum class SimulationSpace { Local, World };
enum class ParticleStop { KeepParticles, Clear };

struct ParticleBurst {
    float time = 0.0f;  // seconds into each cycle of the duration
    int count = 0;
};

// Read as particles are emitted, so they may change while the system plays; a new maxParticles
// resizes the storage at the next emission (the one allocation a change costs).
struct ParticleSettings {
    float duration = 5.0f;  // seconds of one emission cycle
    bool loop = true;
    bool playOnAwake = true;
    float startLifetime = 5.0f;
    float startLifetimeMultiplier = 1.0f;
    float startSpeed = 5.0f;
    float startSize = 1.0f;
    glm::vec4 startColor{1.0f};
    float startRotation = 0.0f;    // degrees
    float gravityModifier = 0.0f;  // times the standard 9.81 m/s² downwards in world space
    SimulationSpace simulationSpace = SimulationSpace::Local;
    ParticleShape shape;
    float rateOverTime = 10.0f;  // particles per second while emitting
    std::vector<ParticleBurst> bursts;
    int maxParticles = 1000;  // emissions past it are dropped
};

// A CPU particle emitter, simulated in scaled time by the ParticleSystems service in the animation
// step of each frame. Storage for maxParticles is made once, so playing allocates nothing.
//
// Play starts a cycle from time 0 (bursts at 0 fire in the first step); a looping system emits until
// stopped, a non-looping one stops emitting after its duration and stops by itself when its last
// particle dies. Switching the object or component off clears and stops it; with playOnAwake it plays
// again whenever it is switched on.
class ParticleSystem final : public Component {
public:
    ParticleSystem() = default;
    explicit ParticleSystem(ParticleSettings initial) : settings(std::move(initial)) {}
    // Copies the settings only: the copy starts stopped and empty.
    ParticleSystem(const ParticleSystem& other) : Component(other), settings(other.settings) {}

    ParticleSettings settings;

    // Restarts a stopped (or finishing) system; a system already emitting carries on. Ignored while
    // the system's object or the component is off.
    void Play();
    void Stop(ParticleStop mode = ParticleStop::KeepParticles);
    // Adds particles now, playing or not, up to the particle limit.
    void Emit(int count);

    // From Play until stopped (or, not looping, until the last particle after the duration has died).
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return emitting_; }
    // Not playing and no particle left; a stop that kept its particles reads false until they die.
    bool isStopped() const { return !playing_ && count_ == 0; }
    size_t particleCount() const { return count_; }
    float time() const { return time_; }

    // Copies up to out.size() live particles; returns how many. The order holds until the next step.
    size_t GetParticles(std::span<Particle> out) const;
    // Replaces the live particles with the first `count` of `particles`; those whose remaining
    // lifetime is 0 or less are dropped at once. May be given this system's own particles.
    void SetParticles(std::span<const Particle> particles, size_t count);

    // For drawing: the live particles, and the matrix from their space to the world.
    std::span<const Particle> particles() const { return {particles_.data(), count_}; }
    glm::mat4 simulationToWorld() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Simulate(float deltaTime);
    void AgeParticles(float step);
    void RunEmission(float step);
    int BurstsBetween(float from, float to, bool includeFrom) const;
    void EnsureStorage();

    std::vector<Particle> particles_;
    size_t count_ = 0;
    float time_ = 0.0f;       // seconds into the current cycle
    float emitCarry_ = 0.0f;  // fraction of a particle owed by the rate
    bool playing_ = false;
    bool emitting_ = false;
    bool cycleStart_ = false;
    bool reportedNoSystem_ = false;

    friend class ParticleSystems;
};

}  // namespace engine
