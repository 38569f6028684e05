#include "content/effects.h"

#include <utility>

#include "engine/core/game_object.h"
#include "engine/fx/particle_system.h"

namespace content {
namespace {

constexpr glm::vec4 kCoinGold{1.0f, 0.82f, 0.15f, 1.0f};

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
    burst.shape.type = engine::EmitterShape::Sphere;
    burst.shape.radius = 0.2f;
    burst.rateOverTime = 0.0f;
    burst.bursts = {{0.0f, count}};
    burst.maxParticles = count;
    return burst;
}

}  // namespace

std::unique_ptr<engine::GameObject> BuildCoinBlastTemplate() {
    auto root = engine::GameObject::CreateTemplate("FX Coin Blast");
    root->AddComponent<engine::ParticleSystem>(CoinBurst(8, 4.0f, 0.22f));
    return root;
}

std::unique_ptr<engine::GameObject> BuildCoinBlastUITemplate() {
    auto root = engine::GameObject::CreateTemplate("FX Coin Blast UI");
    root->AddComponent<engine::ParticleSystem>(CoinBurst(20, 6.0f, 0.3f));
    return root;
}

}  // namespace content
