#include "content/effects.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/fx/particle_system.h"

namespace content {
namespace {

// Deep enough to stand out on the yellow platforms as well as on the white track.
constexpr glm::vec4 kCoinGold{1.0f, 0.7f, 0.05f, 1.0f};

engine::ParticleSettings CoinBurst(int count, float speed, float size) {
    engine::ParticleSettings burst;
    burst.duration = 0.2f;
    burst.loop = false;
    burst.playOnAwake = true;
    burst.startLifetime = 0.8f;
    burst.startSpeed = speed;
    burst.startSize = size;
    burst.startColor = kCoinGold;
    burst.gravityModifier = 0.8f;
    // World space: the coins stay where they burst out even if the enemy tumbles away.
    burst.simulationSpace = engine::SimulationSpace::World;
    // A fountain: the bursts sit on the ground, where coins sent downwards would vanish under it at once.
    burst.shape.type = engine::EmitterShape::Cone;
    burst.shape.radius = 0.15f;
    burst.shape.angle = 40.0f;
    burst.rateOverTime = 0.0f;
    burst.bursts = {{0.0f, count}};
    burst.maxParticles = count;
    return burst;
}

std::unique_ptr<engine::GameObject> BuildCoinBurstTemplate(const char* name, int count, float speed,
                                                           float size) {
    auto root = engine::GameObject::CreateTemplate(name);
    // The emitter's +z, the way the coins fly, points up.
    root->transform().SetLocalEulerAngles({-90.0f, 0.0f, 0.0f});
    root->AddComponent<engine::ParticleSystem>(CoinBurst(count, speed, size));
    return root;
}

}  // namespace

std::unique_ptr<engine::GameObject> BuildCoinBlastTemplate() {
    return BuildCoinBurstTemplate("FX Coin Blast", 8, 4.5f, 0.32f);
}

std::unique_ptr<engine::GameObject> BuildCoinBlastUITemplate() {
    return BuildCoinBurstTemplate("FX Coin Blast UI", 20, 6.0f, 0.38f);
}

}  // namespace content
