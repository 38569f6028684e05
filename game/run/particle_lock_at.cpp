/*
 * Draws a particle system's particles to a target as their life runs out, and tells listeners when
 * each one ends. Enabling the component sizes a particle buffer and settles the start lifetime;
 * Emit sets place, target and rate and starts the system; LateUpdate then has Attract copy the
 * particles out, move them and write them back. The listener list allows changes during a call by
 * marking removals and holding additions aside until the outermost call is over.
 */
#include "game/run/particle_lock_at.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <glm/matrix.hpp>
#include <span>
#include <utility>

#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"

namespace game {

namespace {

constexpr float kDegreesPerRadian = 57.29578f;

}  // namespace

// ---- EmitDoneEvent ----

EmitDoneEvent::Id EmitDoneEvent::AddListener(std::function<void(int)> listener) {
    // Ids count up and are not handed out again, so an old id cannot remove a newer listener.
    const Id id = nextId_++;
    // Held aside during a call, so the running listener's storage does not move under it.
    (invoking_ > 0 ? added_ : entries_).push_back({id, std::move(listener), false});
    return id;
}

void EmitDoneEvent::RemoveListener(Id id) {
    // A listener added during the running call has not been called yet, so it can be dropped
    // outright.
    std::erase_if(added_, [id](const Entry& entry) { return entry.id == id; });
    // Only marked: the listener may be the one running.
    for (Entry& entry : entries_) {
        if (entry.id == id) entry.removed = true;
    }
    if (invoking_ == 0) Compact();
}

void EmitDoneEvent::RemoveAllListeners() {
    added_.clear();
    for (Entry& entry : entries_) entry.removed = true;
    if (invoking_ == 0) Compact();
}

// To be run only while no call is in progress, since erasing or growing entries_ would move a
// function that is executing. Additions go to the end, which keeps the listeners in the order they
// were added.
void EmitDoneEvent::Compact() {
    std::erase_if(entries_, [](const Entry& entry) { return entry.removed; });
    for (Entry& entry : added_) entries_.push_back(std::move(entry));
    added_.clear();
}

// Counts listeners still held aside and leaves out those marked as removed, so the number is right
// even in the middle of a call.
size_t EmitDoneEvent::listenerCount() const {
    return added_.size() +
           static_cast<size_t>(std::count_if(entries_.begin(), entries_.end(),
                                             [](const Entry& entry) { return !entry.removed; }));
}

void EmitDoneEvent::Invoke(int numParticlesAlive) {
    // Reaches the listeners there were at the start, so a listener may add or remove listeners.
    ++invoking_;
    // The size cannot change inside the loop, because additions and compaction wait. A listener
    // removed by an earlier one is skipped even though its entry is still there.
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].removed && entries_[i].call) entries_[i].call(numParticlesAlive);
    }
    // The counter handles nesting: if a listener invokes the event again, the inner call ends at 1
    // and only the outer one compacts.
    if (--invoking_ == 0) Compact();
}

// ---- ParticleLockAt ----

ParticleLockAt::ParticleLockAt(const ParticleLockAt& other)
    : Component(other),
      target(other.target),
      particle(other.particle),
      drift(other.drift),
      deltaAngle(other.deltaAngle),
      lockAtTime(other.lockAtTime),
      startLifetime(other.startLifetime),
      distanceToKill(other.distanceToKill),
      isRotation(other.isRotation),
      posZ(other.posZ) {}

void ParticleLockAt::OnEnable() {
    Init();
}

engine::ParticleSystem* ParticleLockAt::System() {
    if (!particle) particle = GetComponent<engine::ParticleSystem>();
    engine::ParticleSystem* system = particle.Get();
    // LateUpdate comes through here every frame; the exchange lets the error out only the first
    // time.
    if (system == nullptr && !std::exchange(reportedNoSystem_, true)) {
        engine::Debug::LogError("ParticleLockAt on '{}': no ParticleSystem to drive; nothing is attracted",
                                gameObject().name());
    }
    return system;
}

void ParticleLockAt::Init() {
    engine::ParticleSystem* system = System();
    if (system == nullptr) return;
    const auto capacity = static_cast<size_t>(std::max(system->settings.maxParticles, 0));
    // The buffer grows but does not shrink, so enabling the component again costs no new
    // allocation unless the limit went up.
    if (mParticles.size() < capacity) mParticles.assign(capacity, engine::Particle{});
    // Folds the multiplier into the lifetime and resets it to 1, so repeating Init changes
    // nothing: 2 with multiplier 1.5 becomes 3 with 1, and the next pass gives 3 again.
    SetStartLifetime(system->settings.startLifetime * system->settings.startLifetimeMultiplier);
    if (!(lockAtTime > 0.0f) && !std::exchange(reportedNoLockTime_, true)) {
        engine::Debug::LogWarning(
            "ParticleLockAt on '{}': lockAtTime is {}, so particles are never drawn to the target",
            gameObject().name(), lockAtTime);
    }
}

void ParticleLockAt::SetStartLifetime(float lifetime) {
    startLifetime = lifetime;
    if (engine::ParticleSystem* system = particle.Get()) {
        system->settings.startLifetime = lifetime;
        system->settings.startLifetimeMultiplier = 1.0f;
    }
}

void ParticleLockAt::SetTransfromParticle(const engine::Transform* from) {
    if (from == nullptr) return;
    const glm::vec3 start = from->position();
    // Takes x and y from the source but keeps this object's own z, so the emitter stays in its
    // plane.
    SetFromPosition({start.x, start.y, transform().position().z});
}

glm::vec3 ParticleLockAt::SetTargetPosition() const {
    return target ? target->position() : glm::vec3(0.0f);
}

void ParticleLockAt::SetTargetPosition(const glm::vec3& position) {
    if (target) target->SetPosition(position);
}

void ParticleLockAt::SetTargetTransform(engine::Transform* to) {
    // Null keeps the earlier target, so Emit can be repeated without naming it again.
    if (to != nullptr) target = to;
}

void ParticleLockAt::Emit(int count, engine::Transform* from, engine::Transform* to) {
    if (to != nullptr) transform().LookAt(to->position(), {0.0f, 1.0f, 0.0f});
    SetTransfromParticle(from);
    SetTargetTransform(to);
    engine::ParticleSystem* system = System();
    if (system == nullptr) return;
    // The count is set as a rate per second, not as a burst, so how many particles appear depends
    // on how long the system emits.
    system->settings.rateOverTime = static_cast<float>(count);
    // Adds up what was asked for until LateUpdate finds the system stopped. It is a different
    // field from numParticlesAlive, which Attract sets from the particles really there.
    NumParticlesAlive += count;
    system->Play();
}

void ParticleLockAt::Emit(int count, const glm::vec3& fromPos) {
    SetFromPosition(fromPos);
    engine::ParticleSystem* system = System();
    if (system == nullptr) return;
    system->settings.rateOverTime = static_cast<float>(count);
    NumParticlesAlive += count;
    system->Play();
}

void ParticleLockAt::LateUpdate() {
    engine::ParticleSystem* system = System();
    if (system == nullptr || system->isStopped()) NumParticlesAlive = 0;
    if (system == nullptr || !target || system->isStopped()) return;
    Attract(*system, *target);
}

void ParticleLockAt::Attract(engine::ParticleSystem& system, const engine::Transform& goal) {
    const glm::vec3 goalWorld = goal.position();
    // The pull aims at the goal's x and y in the plane posZ, not at the goal's own depth.
    targetPosition = {goalWorld.x, goalWorld.y, posZ};
    pos = transform().localPosition();
    if (pos.z != goalWorld.z) {
        pos.z = goalWorld.z;
        transform().SetLocalPosition(pos);
    }

    // A limit raised since set-up costs one allocation here, rather than losing the particles past it.
    const auto capacity = static_cast<size_t>(std::max(system.settings.maxParticles, 0));
    if (mParticles.size() < capacity) mParticles.resize(capacity);
    const size_t count = system.GetParticles(mParticles);
    numParticlesAlive = static_cast<int>(count);
    if (count == 0) return;

    // Particles live in the system's space; the pull and the arrival are taken where the target is.
    const bool local = system.settings.simulationSpace == engine::SimulationSpace::Local;
    const glm::mat4 toWorld = system.simulationToWorld();
    // In world space the particles' positions are world positions already, so no conversion is
    // needed.
    const glm::mat4 fromWorld = local ? glm::inverse(toWorld) : glm::mat4(1.0f);
    const glm::vec3 pullTo = glm::vec3(fromWorld * glm::vec4(targetPosition, 1.0f));
    const glm::vec3 ownWorld = transform().position();
    const float turnStep = engine::Time::deltaTime() * drift;
    const bool attracts = lockAtTime > 0.0f;

    for (size_t i = 0; i < count; ++i) {
        engine::Particle& p = mParticles[i];
        const float remaining = p.remainingLifetime;
        if (attracts && remaining < lockAtTime * startLifetime) {
            // u runs from 0, lockAtTime seconds before the end, to 1 at the end: the pull tightens.
            const float u = (lockAtTime - remaining) / lockAtTime;
            // The window is wider than the pull when startLifetime exceeds 1: with lockAtTime 0.5
            // and startLifetime 2 it opens at 1 s left, but u is negative and t stays 0 until 0.5
            // s. At 0.25 s left t is 0.5, so half the remaining gap is closed in that frame.
            const float t = std::clamp(u, 0.0f, 1.0f);
            p.position += (pullTo - p.position) * t;
            if (isRotation) {
                const float dx = (goalWorld.x - ownWorld.x) - p.position.x;
                const float dy = p.position.y - (goalWorld.y - ownWorld.y);
                const float wanted = std::atan2(dy, dx) * kDegreesPerRadian + deltaAngle;
                p.rotation += (wanted - p.rotation) * std::clamp(u * turnStep, 0.0f, 1.0f);
            }
            const glm::vec3 world = glm::vec3(toWorld * glm::vec4(p.position, 1.0f));
            // Measured to the goal itself, so a gap between posZ and the goal's z counts towards
            // the distance.
            if (glm::distance(world, goalWorld) < distanceToKill) p.remainingLifetime = 0.0f;
        }
        // Catches particles that arrived and those that simply ran out of life, whether or not
        // they were ever pulled.
        if (p.remainingLifetime <= kEndingLifetime) {
            p.remainingLifetime = 0.0f;
            // The number is the count taken at the start of this pass: if two of five particles
            // end in one frame, both calls receive 5.
            OnEmitDone.Invoke(numParticlesAlive);
        }
    }

    // Once, after every particle is settled, so the last one's end is kept and reported only once. A
    // listener that switched the system off or cleared it has the last word.
    if (!particle || !system.isActiveAndEnabled() || system.particleCount() == 0) return;
    // Everything above changed a copy; without this the moves would be lost and an ended particle
    // could be reported again.
    system.SetParticles(std::span<const engine::Particle>(mParticles), count);
}

}  // namespace game
