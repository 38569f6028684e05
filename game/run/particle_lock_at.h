#pragma once

#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "engine/fx/particle.h"
#include "engine/fx/particle_system.h"

namespace game {

// Listeners taking the live particle count, called in the order they were added.
class EmitDoneEvent {
public:
    using Id = uint32_t;

    Id AddListener(std::function<void(int)> listener);
    // Safe from inside a call: the removed listener is skipped from then on.
    void RemoveListener(Id id);
    void RemoveAllListeners();
    size_t listenerCount() const;
    void Invoke(int numParticlesAlive);

private:
    void Compact();

    struct Entry {
        Id id;
        std::function<void(int)> call;
        bool removed;
    };
    std::vector<Entry> entries_;
    std::vector<Entry> added_;  // during a call
    Id nextId_ = 1;
    int invoking_ = 0;
};

// Makes the particles of the system beside it fly into a target in the last moments of their lives, as
// coins that burst out and stream into the coin counter: each particle is pulled ever tighter towards
// the target during its last `lockAtTime` seconds, optionally turned to face its flight, and ends on
// arrival or when 0.1 s of its life remain, calling OnEmitDone once for each.
class ParticleLockAt : public engine::Component {
public:
    static constexpr float kEndingLifetime = 0.1f;

    ParticleLockAt() = default;
    // Copies the settings; the copy has no listeners, as they were bound to the original's users.
    ParticleLockAt(const ParticleLockAt& other);

    // Set in the scene.
    engine::Ref<engine::Transform> target;
    // The system driven; the one on the same object when left empty.
    engine::Ref<engine::ParticleSystem> particle;
    float drift = 10.0f;
    float deltaAngle = 90.0f;
    float lockAtTime = 1.0f;
    float startLifetime = 5.0f;
    float distanceToKill = 0.025f;
    bool isRotation = false;
    float posZ = 0.0f;
    // Working buffer, as long as the system's particle limit.
    std::vector<engine::Particle> mParticles;
    EmitDoneEvent OnEmitDone;
    int numParticlesAlive = 0;
    int NumParticlesAlive = 0;
    glm::vec3 targetPosition{0.0f};
    glm::vec3 pos{0.0f};

    void OnEnable() override;
    void LateUpdate() override;

    void Init();

    // Faces `to` (when given), starts from `from`'s x and y, and plays at `count` particles a second.
    void Emit(int count, engine::Transform* from, engine::Transform* to);
    void Emit(int count, const glm::vec3& fromPos);
    void Emit(int count) { Emit(count, nullptr, nullptr); }

    // Properties: read with no argument, written with one.
    float StartLifetime() const { return startLifetime; }
    // Also gives the system this constant lifetime.
    void SetStartLifetime(float lifetime);
    engine::Transform& SetTransfromParticle() const { return transform(); }
    // Moves to the world x and y of `from`, keeping this object's z; none is ignored.
    void SetTransfromParticle(const engine::Transform* from);
    glm::vec3 SetFromPosition() const { return transform().position(); }
    void SetFromPosition(const glm::vec3& position) { transform().SetPosition(position); }
    // The target's world position; the origin without a target.
    glm::vec3 SetTargetPosition() const;
    // Moves the target.
    void SetTargetPosition(const glm::vec3& position);
    engine::Transform* SetTargetTransform() const { return target.Get(); }
    // None is ignored.
    void SetTargetTransform(engine::Transform* to);

private:
    // The system driven, taken from this object when none is set; reported once when there is none.
    engine::ParticleSystem* System();
    void Attract(engine::ParticleSystem& system, const engine::Transform& goal);

    bool reportedNoSystem_ = false;
    bool reportedNoLockTime_ = false;
};

}  // namespace game
