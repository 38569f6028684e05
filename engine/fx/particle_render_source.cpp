#include "engine/fx/particle_render_source.h"

#include <glm/geometric.hpp>
#include <glm/mat4x4.hpp>
#include <span>

#include "engine/core/game_object.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/particle_systems.h"
#include "engine/render/render_queue.h"
#include "engine/render/render_system.h"
#include "engine/render/soft_disc.h"

namespace engine {

namespace {

constexpr int kSpriteSize = 64;
// Solid over the inner part, so that small particles still read as discs, with a rim soft enough that
// overlapping ones melt together.
constexpr float kSpriteSolidFraction = 0.6f;

// The size of one unit of the system's space in the world, for a scale that is about the same on every axis.
float MeanScale(const glm::mat4& toWorld) {
    return (glm::length(glm::vec3(toWorld[0])) + glm::length(glm::vec3(toWorld[1])) +
            glm::length(glm::vec3(toWorld[2]))) /
           3.0f;
}

}  // namespace

ParticleRenderSource::ParticleRenderSource(ParticleSystems& systems, RenderSystem& renderer)
    : systems_(systems),
      renderer_(renderer),
      sprite_(SoftDiscTexture(kSpriteSize, kSpriteSolidFraction, "ParticleSprite")) {
    renderer_.AddSource(*this);
}

ParticleRenderSource::~ParticleRenderSource() {
    renderer_.RemoveSource(*this);
}

void ParticleRenderSource::Collect(RenderQueue& queue) {
    const CameraView& view = queue.view();
    systems_.ForEachSystem([&](ParticleSystem& system) {
        const std::span<const Particle> particles = system.particles();
        if (particles.empty() || !view.DrawsLayer(system.gameObject().layer())) return;
        if (system.settings.simulationSpace == SimulationSpace::World) {
            for (const Particle& particle : particles) {
                queue.AddBillboard(&sprite_, particle.position, glm::vec2(particle.size), particle.rotation,
                                   particle.color, BlendMode::Alpha);
            }
            return;
        }
        // Locally simulated particles go along with their object, and are scaled with it.
        const glm::mat4 toWorld = system.simulationToWorld();
        const float scale = MeanScale(toWorld);
        for (const Particle& particle : particles) {
            queue.AddBillboard(&sprite_, glm::vec3(toWorld * glm::vec4(particle.position, 1.0f)),
                               glm::vec2(particle.size * scale), particle.rotation, particle.color,
                               BlendMode::Alpha);
        }
    });
}

}  // namespace engine
