#pragma once

#include <memory>

#include "engine/anim/animator_system.h"
#include "engine/audio/audio_system.h"
#include "engine/core/engine.h"
#include "engine/fx/particle_render_source.h"
#include "engine/fx/particle_systems.h"
#include "engine/physics/physics_world.h"
#include "engine/render/render_system.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/ui_system.h"

namespace engine {

// The engine with every service, in the order the frame drives them: physics in the fixed steps; tweens,
// animators, particles, audio and the interface's pointer handling in the animation stage; then drawing,
// with the particles drawn into every camera's view.
// Headless it is silent and draws through the null back-end unless given another.
class Runtime {
public:
    explicit Runtime(bool headless, std::unique_ptr<RenderBackend> renderBackend = nullptr);

    Engine engine;
    PhysicsWorld physics{engine};
    TweenSystem tweens{engine};
    AnimatorSystem animators{engine};
    ParticleSystems particles{engine};
    AudioSystem audio;
    UiSystem ui{engine};
    RenderSystem render;
    ParticleRenderSource particleDrawing{particles, render};
};

}  // namespace engine
