/*
 * Measures the time and heap allocations of engine frames under two loads: many animators firing
 * events, and many particle systems. Each benchmark fills an engine of its own, then hands it to a
 * shared helper that warms it up before measuring.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "alloc_counter.h"
#include "engine/anim/animator.h"
#include "engine/anim/animator_system.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/fx/particle_system.h"
#include "engine/fx/particle_systems.h"

namespace {

using namespace engine;

struct Stepper : Component {
    int steps = 0;
    void OnStep() { ++steps; }
    std::span<const NamedOperation> NamedOperations() const override {
        // Static, because the returned span only refers to the table and must stay valid after the
        // call.
        static constexpr NamedOperation operations[] = {Named<&Stepper::OnStep>("OnStep")};
        return operations;
    }
};

void MeasureFrames(benchmark::State& state, Engine& engine) {
    engine.RunFrames(240);  // reach steady state: storage made, particle counts level
    bench::RunFramesCountingAllocations(state, [&] { engine.Frame(1.0f / 60.0f); });
}

void BM_Animators1000(benchmark::State& state) {
    Engine engine;
    AnimatorSystem animators(engine);
    // One controller is shared by all the animators. Its events name OnStep, the operation that
    // Stepper offers on the same object.
    auto controller = std::make_shared<AnimatorController>("runner");
    controller->AddState(
        AnimatorState("run", 0.5f, true).WithEvent(0.0f, "OnStep").WithEvent(0.25f, "OnStep"));
    controller->AddState(AnimatorState("hit_run", 0.3f).WithExit("run"));
    controller->AddTransition("hit", AnimatorController::kAnyState, "hit_run");
    for (int i = 0; i < 1000; ++i) {
        GameObject& object = GameObject::Create("Runner");
        object.AddComponent<Animator>(controller);
        object.AddComponent<Stepper>();
    }
    MeasureFrames(state, engine);
}
BENCHMARK(BM_Animators1000);

void BM_Particles100Systems(benchmark::State& state) {
    Engine engine;
    ParticleSystems particles(engine);
    ParticleSettings settings;
    // At 50 particles a second living 2 seconds, the rate alone keeps about 100 alive; the burst
    // adds 20, still below the limit of 200.
    settings.rateOverTime = 50.0f;
    settings.startLifetime = 2.0f;
    settings.gravityModifier = 1.0f;
    settings.maxParticles = 200;
    settings.bursts = {{0.0f, 20}};
    settings.duration = 1.0f;
    for (int i = 0; i < 100; ++i) GameObject::Create("Effect").AddComponent<ParticleSystem>(settings);
    MeasureFrames(state, engine);
}
BENCHMARK(BM_Particles100Systems);

}  // namespace
