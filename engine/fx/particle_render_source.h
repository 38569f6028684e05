#pragma once

#include "engine/render/render_source.h"
#include "engine/render/texture.h"

namespace engine {

class ParticleSystems;
class RenderSystem;

// Draws the live particles of every enabled particle system into each camera's view: one billboard per
// particle, a soft round sprite tinted by the particle's colour and sized by its size, blended over the
// scene without writing depth. All particles share the sprite and the blend, so they batch into few draws.
//
// Registers with the render system for as long as it lives; both services must outlive it.
class ParticleRenderSource final : public RenderSource {
public:
    ParticleRenderSource(ParticleSystems& systems, RenderSystem& renderer);
    ~ParticleRenderSource() override;
    ParticleRenderSource(const ParticleRenderSource&) = delete;
    ParticleRenderSource& operator=(const ParticleRenderSource&) = delete;

    const Texture& sprite() const { return sprite_; }

    void Collect(RenderQueue& queue) override;

private:
    ParticleSystems& systems_;
    RenderSystem& renderer_;
    Texture sprite_;
};

}  // namespace engine
