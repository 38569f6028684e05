#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include <benchmark/benchmark.h>

#include "alloc_counter.h"
#include "content/scenes.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/runtime/runtime.h"
#include "engine/storage/prefs.h"
#include "game/core/event_dispatcher.h"
#include "game/progress/database.h"
#include "game/run/player_controller.h"
#include "game/services/player_prefs.h"

namespace {

struct Listener {
    int calls = 0;
    void Handle(const game::EventParam&) { ++calls; }
};

void BM_PostEvent10(benchmark::State& state) {
    engine::Engine engine;
    game::EventDispatcher::ResetForNewRun();
    game::EventDispatcher& bus = *game::EventDispatcher::Instance();
    Listener listeners[10];
    for (Listener& listener : listeners) {
        bus.RegisterListener(game::OnLoadSkin, game::EventListener::Of<&Listener::Handle>(&listener),
                             game::DispatcherType::Normal);
    }
    for (auto _ : state) bus.PostEvent(game::OnLoadSkin);
    benchmark::DoNotOptimize(listeners[0].calls);
    game::EventDispatcher::ResetForNewRun();
}
BENCHMARK(BM_PostEvent10);

// The whole game headless on a preference store of its own, at the last level template.
class GameOnLevel20 {
public:
    GameOnLevel20()
        : folder_(std::filesystem::temp_directory_path() / ("epoch-bench-" + std::to_string(std::random_device{}()))) {
        engine::Debug::SetLevel("warn");
        game::EventDispatcher::ResetForNewRun();
        std::filesystem::create_directories(folder_);
        prefs_ = engine::Prefs::Open(folder_ / "prefs.sqlite");
        game::PlayerPrefs::SetStore(prefs_.get());
        content::RegisterScenes(runtime.engine);
        runtime.engine.LoadScene(content::kStartupSceneIndex);
        runtime.engine.RunFrames(3);
        game::Database::instance->database.currentLevel = 19;
    }
    ~GameOnLevel20() {
        runtime.engine.Shutdown();
        game::PlayerPrefs::SetStore(nullptr);
        game::EventDispatcher::ResetForNewRun();
        std::filesystem::remove_all(folder_);
    }

    void LoadGameScene() {
        runtime.engine.LoadScene(content::kGameSceneIndex);
        runtime.engine.Frame(1.0f / 60.0f);
    }

    engine::Runtime runtime{true};

private:
    std::filesystem::path folder_;
    std::unique_ptr<engine::Prefs> prefs_;
};

void BM_GameSceneLoad(benchmark::State& state) {
    GameOnLevel20 game;
    for (auto _ : state) game.LoadGameScene();
}
BENCHMARK(BM_GameSceneLoad)->Unit(benchmark::kMillisecond);

void BM_RunFrameGates(benchmark::State& state) {
    GameOnLevel20 game;
    game.LoadGameScene();
    game.runtime.engine.RunFrames(2);
    game::PlayerController& hero = *game::PlayerController::Instance;
    hero.isStart = true;
    const glm::vec3 start = hero.transform().position();
    auto step = [&] {
        game.runtime.engine.Frame(1.0f / 60.0f);
        // Back to the start of the track, so that every frame measured is a frame of running.
        if (hero.transform().position().z > start.z + 20.0f) hero.transform().SetPosition(start);
    };
    // One lap first: pools, lists and pair tables grow to their working size.
    for (int frame = 0; frame < 400; ++frame) step();
    bench::RunFramesCountingAllocations(state, step);
}
BENCHMARK(BM_RunFrameGates);

}  // namespace
