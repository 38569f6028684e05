/*
 * Times a frame of a 500-prop scene twice, with a real off-screen back-end and with none passed
 * in, so the second figure leaves out the drawing itself. Both benchmarks create the render
 * system, fill the scene with BuildScene and hand over to the shared RunFrames, which warms up,
 * times the frames and reports allocations and batching figures.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/render/camera.h"
#include "engine/render/light.h"
#include "engine/render/material.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/primitives.h"
#include "engine/render/render_system.h"
#include "engine/window/offscreen_context.h"

namespace {

using namespace engine;

constexpr int kPrimitives = 500;
constexpr int kMaterials = 8;

std::shared_ptr<Texture> Checker(uint8_t shade) {
    auto texture = std::make_shared<Texture>(8, 8, "Checker");
    for (int i = 0; i < 64; ++i) {
        // Column plus row decides the square: pixel 8 is column 0, row 1, an odd sum, so it takes
        // the shade, while pixel 9 is column 1, row 1 and stays white.
        const uint8_t value = ((i % 8) + (i / 8)) % 2 == 0 ? 255 : shade;
        for (int c = 0; c < 3; ++c) texture->pixels[static_cast<size_t>(i) * 4 + c] = value;
        texture->pixels[static_cast<size_t>(i) * 4 + 3] = 255;
    }
    return texture;
}

// A runner's view: a camera behind and above a track lined with 500 boxes, balls, capsules and
// cylinders in 8 materials (two textured), every fourth one with a blob shadow.
void BuildScene() {
    GameObject& cameraObject = GameObject::Create("Camera");
    cameraObject.transform().SetPosition({0.0f, 6.0f, -8.0f});
    cameraObject.transform().SetEulerAngles({20.0f, 0.0f, 0.0f});
    cameraObject.AddComponent<Camera>();
    GameObject& sun = GameObject::Create("Sun");
    sun.transform().SetEulerAngles({50.0f, -30.0f, 0.0f});
    sun.AddComponent<Light>();

    std::vector<std::shared_ptr<Material>> materials;
    for (int i = 0; i < kMaterials; ++i) {
        // Colours run from (0.3, 0.9) to (0.86, 0.2) in red and green; with more than nine
        // materials red would pass 1.
        auto material = std::make_shared<Material>(glm::vec4(0.3f + 0.08f * i, 0.9f - 0.1f * i, 0.5f, 1.0f));
        // Only the last two materials get a texture: i = 6 gives shade 60 and i = 7 gives 120.
        if (i >= kMaterials - 2) material->mainTexture = Checker(static_cast<uint8_t>(60 * (i - 5)));
        materials.push_back(material);
    }
    const MeshPtr meshes[] = {primitives::Box(), primitives::Sphere(0.5f), primitives::Capsule(0.4f, 1.2f),
                              primitives::Cylinder(0.4f, 1.0f)};
    GameObject& ground = GameObject::Create("Ground");
    ground.transform().SetPosition({0.0f, 0.0f, 40.0f});
    ground.AddComponent<MeshRenderer>(primitives::Plane({12.0f, 100.0f}, 4), materials[0]);
    for (int i = 0; i < kPrimitives; ++i) {
        GameObject& object = GameObject::Create("Prop");
        // Rows of ten, 1.6 apart: prop 27 stands at x 2.5, z 3.2, and the last row at z 78.4.
        object.transform().SetPosition(
            {static_cast<float>(i % 10) - 4.5f, 0.6f, static_cast<float>(i / 10) * 1.6f});
        object.transform().SetEulerAngles({0.0f, static_cast<float>(i * 37 % 360), 0.0f});
        // Every mesh meets every material, so batching has all 8 x 4 pairs to sort out.
        const auto& material = materials[static_cast<size_t>(i / 4 % kMaterials)];
        auto& renderer = object.AddComponent<MeshRenderer>(meshes[i % 4], material);
        // The same i % 4 picks the mesh, so the 125 shadow casters are all boxes.
        renderer.castShadow = i % 4 == 0;
    }
}

void RunFrames(benchmark::State& state, RenderSystem& renderer, Engine& engine) {
    engine.RunFrames(3);  // uploads and first-frame growth out of the way
    const size_t allocationsBefore = bench::AllocationCount();
    size_t frames = 0;
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        // Called inside the loop so that the time the back-end takes to finish belongs to the
        // frame that caused it.
        renderer.backend().Finish();
        ++frames;
    }
    const size_t allocations = bench::AllocationCount() - allocationsBefore;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    // Read once after the loop, so these are the renderer's latest figures and not averages over
    // the run.
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["instances"] = renderer.stats().instances;
}

// The whole frame on the software GL renderer at the phone's 540 x 960, with no display.
void BM_RenderFrame500(benchmark::State& state) {
    // Set before the context is created, because SDL reads the variable when its video starts; the
    // final 1 replaces a value already in the environment.
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    // Declared ahead of the engine and the renderer, so the context is destroyed after them and is
    // still there while the renderer cleans up.
    auto context = OffscreenContext::Create(540, 960);
    auto backend = context ? context->CreateRenderBackend() : nullptr;
    if (!backend) {
        // SkipWithError only marks the run as failed, so the function has to return by itself
        // before it uses the missing back-end.
        state.SkipWithError("no off-screen GL context here");
        return;
    }
    Engine engine;
    RenderSystem renderer(engine, std::move(backend));
    BuildScene();
    RunFrames(state, renderer, engine);
}
BENCHMARK(BM_RenderFrame500)->Unit(benchmark::kMillisecond);

// The same frame's culling, sorting and batching alone, with the null back-end.
void BM_RenderFrame500Headless(benchmark::State& state) {
    Engine engine;
    RenderSystem renderer(engine);
    BuildScene();
    RunFrames(state, renderer, engine);
}
BENCHMARK(BM_RenderFrame500Headless)->Unit(benchmark::kMicrosecond);

}  // namespace
