/*
 * Measures the steady cost of two gameplay helpers: spawning and recycling 1000 pooled copies, and
 * showing and hiding 100 animated panels. Each benchmark builds a scene, repeats its work untimed
 * until the buffers have grown, then passes the same lambda to the allocation-counting runner.
 * Both shut the engine down by hand at the end.
 */
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "alloc_counter.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/tween/tween_system.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_scaler.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/lib/object_pool.h"
#include "game/lib/ui_animation.h"
#include "game/lib/ui_animation_tween_hooks.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;
constexpr int kCopies = 1000;
constexpr int kPanels = 100;

struct RoutineHost : engine::Component {};

void BM_PoolSpawnRecycle1000(benchmark::State& state) {
    engine::Engine engine;
    engine::GameObject::Create("Pool").AddComponent<game::ObjectPool>();
    engine.RunFrames(1, kStep);
    auto coin = engine::GameObject::CreateTemplate("Coin");
    game::ObjectPool::CreatePool(*coin, kCopies);
    std::vector<engine::GameObject*> spawned;
    // Reserved once, and clear() keeps the capacity, so this list adds no allocations to the
    // counted rounds.
    spawned.reserve(kCopies);
    auto round = [&] {
        // The whole batch is out before any copy goes back, so the pool has to supply 1000 at
        // once, not the same one over and over.
        for (int i = 0; i < kCopies; ++i) spawned.push_back(&game::ObjectPool::Spawn(*coin));
        for (engine::GameObject* copy : spawned) game::ObjectPool::Recycle(*copy);
        spawned.clear();
    };
    round();  // warm: the scene, the pool's tables and its ring have their peak sizes
    bench::RunFramesCountingAllocations(state, round);
    // Locals declared after the engine are destroyed before it, so shutting down here lets the
    // scene go while the template still exists.
    engine.Shutdown();
}
BENCHMARK(BM_PoolSpawnRecycle1000)->Unit(benchmark::kMicrosecond);

// 100 panels on a phone canvas, each asked to show when hidden and to hide when shown, then one frame.
void BM_UIAnimationShowHide100(benchmark::State& state) {
    engine::Debug::SetLevel("warn");
    engine::Engine engine;
    engine::UiSystem ui{engine};
    engine::TweenSystem tweens{engine};
    engine::GameObject& canvas = engine::GameObject::Create("Canvas");
    canvas.AddComponent<engine::RectTransform>();
    canvas.AddComponent<engine::Canvas>();
    canvas.AddComponent<engine::CanvasScaler>().SetReferenceResolution({1080.0f, 1920.0f});
    game::UseTweenHooksForUIAnimation(engine::GameObject::Create("Host").AddComponent<RoutineHost>());
    std::vector<game::UIAnimation*> panels;
    for (int i = 0; i < kPanels; ++i) {
        engine::GameObject& panel = engine::GameObject::Create("Panel", &canvas.transform());
        panel.AddComponent<engine::RectTransform>().SetSizeDelta({1080.0f, 400.0f});
        panels.push_back(&panel.AddComponent<game::UIAnimation>());
    }
    engine.RunFrames(1, kStep);
    auto frame = [&] {
        for (game::UIAnimation* panel : panels) {
            // The status is read again for the second test, so a panel that Show() completes at
            // once is hidden in the same frame. A panel in neither state is left to go on with its
            // animation.
            if (panel->Status() == game::UIAnimStatus::IsHide) panel->Show();
            if (panel->Status() == game::UIAnimStatus::IsShow) panel->Hide();
        }
        engine.RunFrames(1, kStep);
    };
    // 120 frames of 1/60 s give the panels two seconds of animation before counting starts.
    for (int i = 0; i < 120; ++i) frame();
    bench::RunFramesCountingAllocations(state, frame);
    // These hooks are static and would outlive this engine, so they are cleared before anything
    // else in the process can call them.
    game::UIAnimation::SlideAnim = nullptr;
    game::UIAnimation::FadeCanvasAnim = nullptr;
    game::UIAnimation::FadeImageAnim = nullptr;
    game::UIAnimation::DoStartRoutine = nullptr;
    engine.Shutdown();
}
BENCHMARK(BM_UIAnimationShowHide100)->Unit(benchmark::kMicrosecond);

}  // namespace
