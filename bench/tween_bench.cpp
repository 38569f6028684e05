#include <benchmark/benchmark.h>
#include <tweeny/tweeny.h>

#include <cstdint>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/tween/tween_system.h"
#include "engine/tween/tweens.h"

namespace {

using namespace engine;

constexpr int kUpdateCount = 32768;
constexpr int kCreateCount = 65536;
constexpr float kStep = 1.0f / 60.0f;

// Durations of 1.0 to 1.6 s, so that loop ends fall on different frames.
float DurationOf(int i) {
    return 1.0f + static_cast<float>(i % 7) * 0.1f;
}

// 32,768 endless yoyo float tweens, each on its own target object (checked every step) and writing its
// value through a callback, stepped one frame at a time.
void BM_TweenUpdate32k(benchmark::State& state) {
    Engine engine;
    TweenSystem tweens(engine);
    std::vector<float> values(kUpdateCount, 0.0f);
    for (int i = 0; i < kUpdateCount; ++i) {
        GameObject& target = GameObject::Create("Target");
        float* value = &values[static_cast<size_t>(i)];
        Tweens::Float(target, 0.0f, 1.0f, DurationOf(i), [value](float v) {
            *value = v;
        }).SetLoops(-1, LoopType::Yoyo);
    }
    tweens.Animate(kStep, kStep);  // every tween past its start
    bench::RunFramesCountingAllocations(state, [&] { tweens.Animate(kStep, kStep); });
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kUpdateCount);
}
BENCHMARK(BM_TweenUpdate32k)->Unit(benchmark::kMicrosecond);

// The same load on tweeny: OutQuad floats with a step callback, turned round at either end.
void BM_TweenyUpdate32k(benchmark::State& state) {
    std::vector<float> values(kUpdateCount, 0.0f);
    std::vector<tweeny::tween<float>> tweens;
    tweens.reserve(kUpdateCount);
    for (int i = 0; i < kUpdateCount; ++i) {
        float* value = &values[static_cast<size_t>(i)];
        tweens.push_back(tweeny::from(0.0f)
                             .to(1.0f)
                             .during(static_cast<uint32_t>(DurationOf(i) * 1000.0f))
                             .via(tweeny::easing::quadraticOut)
                             .onStep([value](float v) {
                                 *value = v;
                                 return false;
                             }));
    }
    const int32_t stepMilliseconds = 17;
    for (auto _ : state) {
        for (tweeny::tween<float>& tween : tweens) {
            tween.step(stepMilliseconds);
            if (tween.progress() >= 1.0f) {
                tween.backward();
            } else if (tween.progress() <= 0.0f) {
                tween.forward();
            }
        }
    }
    benchmark::DoNotOptimize(values.data());
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kUpdateCount);
}
BENCHMARK(BM_TweenyUpdate32k)->Unit(benchmark::kMicrosecond);

// Creates 65,536 float tweens, steps them once so that they start, kills them and lets the system
// reclaim their slots.
void BM_TweenCreate64k(benchmark::State& state) {
    Engine engine;
    TweenSystem tweens(engine);
    GameObject& target = GameObject::Create("Target");
    float sink = 0.0f;
    std::vector<Tween> handles;
    handles.reserve(kCreateCount);
    for (auto _ : state) {
        for (int i = 0; i < kCreateCount; ++i) {
            handles.push_back(Tweens::Float(target, 0.0f, 1.0f, 1.0f, [&sink](float v) { sink = v; }));
        }
        tweens.Animate(kStep, kStep);
        for (const Tween& handle : handles) handle.Kill();
        tweens.Animate(kStep, kStep);
        handles.clear();
    }
    benchmark::DoNotOptimize(sink);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kCreateCount);
}
BENCHMARK(BM_TweenCreate64k)->Unit(benchmark::kMillisecond);

}  // namespace
