/*
 * Times the engine's core work: updating many objects, resuming many coroutines and copying an
 * object tree. Each benchmark builds its load in a fresh engine outside the timed loop.
 */
#include <benchmark/benchmark.h>

#include <memory>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"

namespace {

using namespace engine;

struct Ticker : Component {
    int ticks = 0;
    void Update() override { ++ticks; }
};

void BM_FrameEmpty1000(benchmark::State& state) {
    Engine engine;
    for (int i = 0; i < 1000; ++i) GameObject::Create("Ticker").AddComponent<Ticker>();
    engine.RunFrames(3);  // start hooks and first-frame list sorting out of the way
    bench::RunFramesCountingAllocations(state, [&] { engine.Frame(1.0f / 60.0f); });
}
BENCHMARK(BM_FrameEmpty1000);

struct Waiter : Component {
    Routine WaitForever() {
        // Never finishes, so every coroutine started stays waiting and the load is the same in
        // each frame.
        for (;;) co_await NextFrame{};
    }
};

void BM_CoroutineResume10000(benchmark::State& state) {
    Engine engine;
    Waiter& waiter = GameObject::Create("Waiter").AddComponent<Waiter>();
    for (int i = 0; i < 10000; ++i) waiter.StartCoroutine(waiter.WaitForever());
    for (auto _ : state) engine.Frame(1.0f / 60.0f);
}
BENCHMARK(BM_CoroutineResume10000);

struct Part : Component {
    Ref<GameObject> target;
    Ref<Transform> anchor;
    float value = 1.0f;
};

void BM_Instantiate20(benchmark::State& state) {
    Engine engine;
    auto prefab = GameObject::CreateTemplate("Prefab");
    std::vector<GameObject*> nodes{prefab.get()};
    for (int i = 1; i < 20; ++i) {
        // Parent (i - 1) / 2 makes a binary tree: node 5 hangs under node 2.
        nodes.push_back(&GameObject::Create("Node", &nodes[static_cast<size_t>(i - 1) / 2]->transform()));
    }
    for (size_t i = 0; i < nodes.size(); ++i) {
        for (int c = 0; c < 3; ++c) {
            Part& part = nodes[i]->AddComponent<Part>();
            // References stay inside the tree: the target is the next node, with node 19 wrapping
            // round to node 0, and the anchor of node 5 is node 2.
            part.target = *nodes[(i + 1) % nodes.size()];
            part.anchor = nodes[i / 2]->transform();
        }
    }
    GameObject& holder = GameObject::Create("Holder");
    holder.SetActive(false);  // copies pile up under an inactive holder and are cleared in batches
    int made = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(&Instantiate(*prefab, &holder.transform()));
        if (++made == 1000) {
            // Clearing the copies is kept out of the measured time.
            state.PauseTiming();
            // Destruction has to be immediate, since the loop ends only when the child count
            // reaches 0.
            while (holder.transform().childCount() > 0)
                DestroyImmediate(holder.transform().GetChild(0)->gameObject());
            made = 0;
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_Instantiate20);

}  // namespace
