/*
 * Keeps one emitter's live particles packed at the front of a preallocated array, with count_
 * marking where they end. Each Simulate first ages and moves the particles already there, then
 * runs the emission clock, which adds new ones through Emit, so a newborn is first aged in the
 * following step. Enabling registers the system with the current ParticleSystems service, which
 * drives Simulate; disabling unregisters and clears it.
 */
#include "engine/fx/particle_system.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>
#include <utility>

#include "engine/core/game_object.h"
#include "engine/fx/particle_systems.h"

namespace engine {

namespace {

constexpr float kGravity = 9.81f;
// Shorter cycles would wrap many times within one frame for no visible gain.
constexpr float kMinimumDuration = 0.01f;
// The rate's running sum drifts by float rounding; without the slack, 10 per second for a second of
// 1/60 s steps could come out as 9.
constexpr float kCarrySlack = 1e-3f;

}  // namespace

void ParticleSystem::Play() {
    if (!isActiveAndEnabled()) {
        spdlog::warn("ParticleSystem on '{}': Play ignored while it is switched off", gameObject().name());
        return;
    }
    // Tests emitting_ rather than playing_, so a one-shot system whose last particles are still
    // dying can be restarted. Those particles stay alive.
    if (emitting_) return;
    playing_ = true;
    emitting_ = true;
    cycleStart_ = true;
    time_ = 0.0f;
    emitCarry_ = 0.0f;
}

void ParticleSystem::Stop(ParticleStop mode) {
    playing_ = false;
    emitting_ = false;
    // Dropping the count is enough to clear: the array keeps its size and is overwritten by later
    // emissions.
    if (mode == ParticleStop::Clear) count_ = 0;
}

void ParticleSystem::Emit(int count) {
    // Reached even for a count of 0, and RunEmission calls Emit for each segment, so a changed
    // maxParticles takes hold while the system emits.
    EnsureStorage();
    const size_t wanted = static_cast<size_t>(std::max(count, 0));
    // EnsureStorage keeps count_ within the array size, so this unsigned subtraction cannot wrap.
    // With room for 1000 and 990 alive, a request for 25 adds 10.
    const size_t added = std::min(wanted, particles_.size() - count_);
    const float lifetime = settings.startLifetime * settings.startLifetimeMultiplier;
    // Written as a negation so that a NaN lifetime is turned away along with zero and negative
    // ones.
    if (added == 0 || !(lifetime > 0.0f)) return;

    const bool world = settings.simulationSpace == SimulationSpace::World;
    // World particles are placed by the emitter's matrix once, at birth, and do not follow it
    // afterwards. Velocity takes the rotation alone, so the object's scale stretches the start
    // positions but not the speed.
    const glm::mat4 toWorld = world ? transform().localToWorldMatrix() : glm::mat4(1.0f);
    const glm::quat turn = world ? transform().rotation() : glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    for (size_t i = 0; i < added; ++i) {
        const ShapeSample sample = SampleShape(settings.shape);
        Particle& particle = particles_[count_++];
        particle.position = glm::vec3(toWorld * glm::vec4(sample.position, 1.0f));
        particle.velocity = turn * sample.direction * settings.startSpeed;
        particle.remainingLifetime = lifetime;
        particle.startLifetime = lifetime;
        particle.size = settings.startSize;
        particle.color = settings.startColor;
        particle.rotation = settings.startRotation;
    }
}

size_t ParticleSystem::GetParticles(std::span<Particle> out) const {
    const size_t copied = std::min(out.size(), count_);
    std::copy_n(particles_.begin(), copied, out.begin());
    return copied;
}

void ParticleSystem::SetParticles(std::span<const Particle> particles, size_t count) {
    EnsureStorage();
    if (count > particles.size() || count > particles_.size()) {
        spdlog::warn(
            "ParticleSystem on '{}': SetParticles given {} of {} particles with room for {}; the rest "
            "are dropped",
            gameObject().name(), count, particles.size(), particles_.size());
        count = std::min({count, particles.size(), particles_.size()});
    }
    // Kept particles only move towards the front, so reading this system's own storage is safe.
    size_t kept = 0;
    for (size_t i = 0; i < count; ++i) {
        if (particles[i].remainingLifetime > 0.0f) particles_[kept++] = particles[i];
    }
    count_ = kept;
}

glm::mat4 ParticleSystem::simulationToWorld() const {
    return settings.simulationSpace == SimulationSpace::Local ? transform().localToWorldMatrix()
                                                              : glm::mat4(1.0f);
}

void ParticleSystem::Awake() {
    EnsureStorage();
}

void ParticleSystem::OnEnable() {
    if (ParticleSystems* service = ParticleSystems::Current()) {
        service->Add(*this);
    } else if (!std::exchange(reportedNoSystem_, true)) {
        spdlog::error(
            "ParticleSystem on '{}': no ParticleSystems service is running, so it will not simulate",
            gameObject().name());
    }
    if (settings.playOnAwake) Play();
}

void ParticleSystem::OnDisable() {
    if (ParticleSystems* service = ParticleSystems::Current()) service->Remove(*this);
    Stop(ParticleStop::Clear);
}

void ParticleSystem::Simulate(float deltaTime) {
    // Particles added by Emit or kept by Stop still age here while nothing is playing, because
    // isStopped also needs an empty count.
    if (isStopped()) return;
    const float step = std::max(deltaTime, 0.0f);
    AgeParticles(step);
    if (emitting_) RunEmission(step);
    // Checked after emission, so particles born in the last segment keep a one-shot system playing
    // until they die.
    if (!emitting_ && count_ == 0) playing_ = false;
}

void ParticleSystem::AgeParticles(float step) {
    glm::vec3 gravity(0.0f, -kGravity * settings.gravityModifier * step, 0.0f);
    if (settings.simulationSpace == SimulationSpace::Local && settings.gravityModifier != 0.0f) {
        // Local velocities are in the emitter's axes, so the world's downward pull is turned into
        // them; otherwise a tilted emitter would tilt gravity too.
        gravity = glm::inverse(transform().rotation()) * gravity;
    }
    size_t i = 0;
    while (i < count_) {
        Particle& particle = particles_[i];
        particle.remainingLifetime -= step;
        // If the dead particle is itself the last one, it is copied onto itself and the shrunken
        // count ends the loop.
        if (particle.remainingLifetime <= 0.0f) {
            // The last particle takes this place and is aged in the next round of the loop.
            particle = particles_[--count_];
            continue;
        }
        particle.velocity += gravity;
        particle.position += particle.velocity * step;
        ++i;
    }
}

void ParticleSystem::RunEmission(float step) {
    const float duration = std::max(settings.duration, kMinimumDuration);
    const float rate = std::max(settings.rateOverTime, 0.0f);
    float remaining = step;
    while (true) {
        const float from = time_;
        // A step may cross several cycle ends, so it is cut into segments. With a duration of 1,
        // time_ at 0.75 and a step of 0.5, the first segment runs to 1 and the second from 0 to
        // 0.25.
        const bool cycleEnds = remaining >= duration - from;
        const float to = cycleEnds ? duration : from + remaining;
        const float segment = to - from;
        int count = BurstsBetween(from, to, std::exchange(cycleStart_, false));
        emitCarry_ += rate * segment;
        // At 10 per second, a 0.25 s segment owes 2.5: 2 are emitted and 0.5 is carried, so the
        // next one emits 3. The slack can leave the carry slightly negative, which later segments
        // make up.
        const float whole = std::floor(emitCarry_ + kCarrySlack);
        emitCarry_ -= whole;
        count += static_cast<int>(whole);
        Emit(count);
        time_ = to;
        remaining -= segment;
        if (!cycleEnds) return;
        if (!settings.loop) {
            emitting_ = false;
            return;
        }
        time_ = 0.0f;
        cycleStart_ = true;
        // A step ending exactly on the boundary leaves cycleStart_ set, so bursts at time 0 fire
        // in the next step.
        if (remaining <= 0.0f) return;
    }
}

int ParticleSystem::BurstsBetween(float from, float to, bool includeFrom) const {
    int count = 0;
    for (const ParticleBurst& burst : settings.bursts) {
        // The range excludes from and includes to, so a burst at 0.5 fires in the segment 0.25 to
        // 0.5 and not again in 0.5 to 0.75. Only a cycle's first segment includes its start.
        if (burst.time <= to && (burst.time > from || (includeFrom && burst.time == from))) {
            count += std::max(burst.count, 0);
        }
    }
    return count;
}

void ParticleSystem::EnsureStorage() {
    const size_t capacity = static_cast<size_t>(std::max(settings.maxParticles, 0));
    if (particles_.size() == capacity) return;
    particles_.resize(capacity);
    // Lowering the limit cuts live particles from the end of the array.
    count_ = std::min(count_, capacity);
}

}  // namespace engine
