#include <benchmark/benchmark.h>

#include <cstddef>
#include <filesystem>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "alloc_counter.h"
#include "content/autoplay_bot.h"
#include "content/scenes.h"
#include "engine/anim/animator.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/runtime/runtime.h"
#include "engine/storage/prefs.h"
#include "engine/window/offscreen_context.h"
#include "game/combat/enemy_controller.h"
#include "game/core/event_dispatcher.h"
#include "game/progress/database.h"
#include "game/run/player_controller.h"
#include "game/services/player_prefs.h"

namespace {

constexpr float kStep = 1.0f / 60.0f;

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

// The whole game headless on a preference store of its own; every load of the game scene plays the
// level after `currentLevel`.
class HeadlessGame {
public:
    // With a back-end the frames are drawn (off screen); without, only their logic runs.
    explicit HeadlessGame(int currentLevel, std::unique_ptr<engine::RenderBackend> backend = nullptr)
        : runtime(true, std::move(backend)),
          currentLevel_(currentLevel),
          folder_(std::filesystem::temp_directory_path() /
                  ("epoch-bench-" + std::to_string(std::random_device{}()))) {
        engine::Debug::SetLevel("warn");
        game::EventDispatcher::ResetForNewRun();
        std::filesystem::create_directories(folder_);
        prefs_ = engine::Prefs::Open(folder_ / "prefs.sqlite");
        game::PlayerPrefs::SetStore(prefs_.get());
        content::RegisterScenes(runtime.engine);
        runtime.engine.LoadScene(content::kStartupSceneIndex);
        runtime.engine.RunFrames(3);
    }
    ~HeadlessGame() {
        runtime.engine.Shutdown();
        game::PlayerPrefs::SetStore(nullptr);
        game::EventDispatcher::ResetForNewRun();
        std::filesystem::remove_all(folder_);
    }

    // A won level raises the saved counter, so it is set again before every load.
    void LoadGameScene() {
        game::Database::instance->database.currentLevel = currentLevel_;
        runtime.engine.LoadScene(content::kGameSceneIndex);
        runtime.engine.Frame(kStep);
    }

    engine::Runtime runtime;

private:
    int currentLevel_;
    std::filesystem::path folder_;
    std::unique_ptr<engine::Prefs> prefs_;
};

constexpr int kLevel20 = 19;

void BM_GameSceneLoad(benchmark::State& state) {
    HeadlessGame game(kLevel20);
    for (auto _ : state) game.LoadGameScene();
}
BENCHMARK(BM_GameSceneLoad)->Unit(benchmark::kMillisecond);

// The start screen waiting for the tap: the level strip, counters, upgrade buttons and the idle hero.
void BM_UiFrameStartScreen(benchmark::State& state) {
    HeadlessGame game(kLevel20);
    game.LoadGameScene();
    // A second of frames first: the strip's icons are made and laid out, the layout caches are filled.
    game.runtime.engine.RunFrames(60);
    bench::RunFramesCountingAllocations(state, [&] { game.runtime.engine.Frame(kStep); });
}
BENCHMARK(BM_UiFrameStartScreen);

void BM_RunFrameGates(benchmark::State& state) {
    HeadlessGame game(kLevel20);
    game.LoadGameScene();
    game.runtime.engine.RunFrames(2);
    game::PlayerController& hero = *game::PlayerController::Instance;
    hero.isStart = true;
    const glm::vec3 start = hero.transform().position();
    const int startYears = hero.currentScore;
    auto step = [&] {
        game.runtime.engine.Frame(kStep);
        // Back to the start of the track with the starting years, so that every frame measured is a frame
        // of running and every lap takes the same gate.
        if (hero.transform().position().z > start.z + 20.0f) {
            hero.transform().SetPosition(start);
            hero.currentScore = startYears;
            hero.LoadSkinByScore();
        }
    };
    // One lap first: pools, lists and pair tables grow to their working size.
    for (int frame = 0; frame < 400; ++frame) step();
    bench::RunFramesCountingAllocations(state, step);
}
BENCHMARK(BM_RunFrameGates);

// The enemies of the track as the level built them, so that a lap can stand the knocked-down ones up
// again and the next lap knocks them down anew.
class EnemyCrowd {
public:
    void Capture() {
        for (engine::GameObject* object : engine::GameObject::FindGameObjectsWithTag("Enemy")) {
            auto* enemy = object->GetComponent<game::EnemyController>();
            if (enemy == nullptr) continue;
            Enemy entry{enemy, poses_.size(), 0};
            Record(object->transform());
            entry.poseEnd = poses_.size();
            enemies_.push_back(entry);
        }
    }

    size_t size() const { return enemies_.size(); }

    void StandUp() {
        for (const Enemy& entry : enemies_) {
            game::EnemyController& enemy = *entry.enemy;
            if (!enemy.isKnockout) continue;
            for (const auto& body : enemy.allRig) {
                if (body) body->SetIsKinematic(true);
            }
            for (size_t i = entry.poseBegin; i < entry.poseEnd; ++i) {
                poses_[i].transform->SetLocalPosition(poses_[i].position);
                poses_[i].transform->SetLocalRotation(poses_[i].rotation);
            }
            if (auto* box = enemy.GetComponent<engine::Collider>()) box->SetEnabled(true);
            if (auto* anim = enemy.GetComponentInChildren<engine::Animator>()) anim->SetEnabled(true);
            enemy.isKnockout = false;
        }
    }

private:
    struct Pose {
        engine::Transform* transform;
        glm::vec3 position;
        glm::quat rotation;
    };
    struct Enemy {
        game::EnemyController* enemy;
        size_t poseBegin;
        size_t poseEnd;
    };

    void Record(engine::Transform& transform) {
        poses_.push_back({&transform, transform.localPosition(), transform.localRotation()});
        for (size_t i = 0; i < transform.childCount(); ++i) Record(*transform.GetChild(i));
    }

    std::vector<Enemy> enemies_;
    std::vector<Pose> poses_;
};

// Deep in the top era, so that no gate of the lap changes the character: every hero carries the heavy laser
// and shoots all the way. (A change of character while shooting stops the routines that would switch the
// projectiles in flight off, so each one costs new projectiles.)
constexpr int kRangedYears = 100000;
// 25 simulated seconds: the hero runs 150 of the track's 163 units, past every gate and enemy row.
constexpr int kLapFrames = 1500;
// Tumbling bodies make every lap's contacts a little different, so Bullet's arrays and the routine pool
// reach their peak only over several laps.
constexpr int kWarmUpLaps = 10;

// Level 20 at full crowd: three shooting heroes, the track's gates and enemies, coins bursting from every
// knock-down. Each lap starts the run again from the start with the years and enemies as they were.
// Level 20 at full crowd as BM_RunFrame plays it, after `warmUpLaps` laps.
void RunCrowdedLaps(benchmark::State& state, HeadlessGame& game, int warmUpLaps) {
    game.LoadGameScene();
    game.runtime.engine.RunFrames(2);
    game::PlayerController& hero = *game::PlayerController::Instance;
    // The companions come once, from the bench: the track's own item would add two more every lap.
    for (engine::GameObject* item : engine::GameObject::FindGameObjectsWithTag("ItemX3"))
        item->SetActive(false);
    hero.currentScore = kRangedYears;
    hero.LoadSkinByScore();
    hero.GetX3Item();
    hero.isStart = true;
    EnemyCrowd crowd;
    crowd.Capture();
    const glm::vec3 start = hero.transform().position();
    int frameInLap = 0;
    auto step = [&] {
        game.runtime.engine.Frame(kStep);
        if (++frameInLap < kLapFrames) return;
        frameInLap = 0;
        hero.transform().SetPosition(start);
        hero.currentScore = kRangedYears;
        hero.LoadSkinByScore();
        crowd.StandUp();
    };
    for (int frame = 0; frame < warmUpLaps * kLapFrames; ++frame) step();
    bench::RunFramesCountingAllocations(state, step);
    state.counters["enemies"] = static_cast<double>(crowd.size());
}
void BM_RunFrame(benchmark::State& state) {
    HeadlessGame game(kLevel20);
    RunCrowdedLaps(state, game, kWarmUpLaps);
}
BENCHMARK(BM_RunFrame)->Iterations(2 * kLapFrames);

// The same frames drawn off screen at 540 x 960, logic included: the real time per iteration is the time
// of a frame (the rasteriser's threads do most of the work, off this thread's CPU time), draw_calls those
// of the last frame. Set LP_NUM_THREADS to see a smaller machine.
void BM_RenderGameFrame(benchmark::State& state) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    auto context = engine::OffscreenContext::Create(540, 960);
    auto backend = context ? context->CreateRenderBackend() : nullptr;
    if (!backend) {
        state.SkipWithError("no off-screen GL context here");
        return;
    }
    HeadlessGame game(kLevel20, std::move(backend));
    // One lap is enough to warm the drawing up; ten of them drawn would take minutes.
    RunCrowdedLaps(state, game, 1);
    state.counters["draw_calls"] = game.runtime.render.stats().drawCalls;
}
BENCHMARK(BM_RenderGameFrame)->Iterations(kLapFrames)->Unit(benchmark::kMillisecond)->UseRealTime();

// Level 1 played by the autoplay bot from the start of the run to the celebration, one run per
// iteration; realtime_factor is simulated seconds (unscaled frame steps) per CPU second.
void BM_SimulateLevel(benchmark::State& state) {
    HeadlessGame game(0);
    constexpr int kMostFrames = 60 * 120;
    engine::Ref<engine::GameObject> holder;
    double simulatedSeconds = 0.0;
    int unfinished = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // A bot of its own for every run: an earlier one would go on to the next level a second after
        // the celebration.
        if (holder) engine::Destroy(*holder);
        game.LoadGameScene();
        holder = engine::GameObject::Create("Autoplay");
        holder->AddComponent<content::AutoplayBot>();
        engine::DontDestroyOnLoad(*holder);
        engine::Ref<game::PlayerController> hero = game::PlayerController::Instance;
        while (hero && !hero->isStart) game.runtime.engine.Frame(kStep);
        state.ResumeTiming();
        int frames = 0;
        while (hero && !hero->isCelebrate && frames < kMostFrames) {
            game.runtime.engine.Frame(kStep);
            ++frames;
        }
        if (!hero || !hero->isCelebrate) ++unfinished;
        simulatedSeconds += frames * static_cast<double>(kStep);
    }
    state.counters["realtime_factor"] = benchmark::Counter(simulatedSeconds, benchmark::Counter::kIsRate);
    state.counters["simulated_s"] = benchmark::Counter(simulatedSeconds, benchmark::Counter::kAvgIterations);
    if (unfinished > 0) state.SkipWithError("a run did not reach the celebration");
}
BENCHMARK(BM_SimulateLevel)->Unit(benchmark::kMillisecond)->MinTime(0.5);

}  // namespace
