#include "app/game_app.h"

#include <chrono>
#include <cstdio>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>

#include "app/level_watchdog.h"
#include "app/service_setup.h"
#include "app/simulate.h"
#include "app/writable_file.h"
#include "content/asset_paths.h"
#include "content/autoplay_bot.h"
#include "content/content_file.h"
#include "content/meter_scene.h"
#include "content/play_report.h"
#include "content/scenes.h"
#include "content/ui_dump.h"
#include "engine/core/data_folder.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/render/screenshot.h"
#include "engine/runtime/runtime.h"
#include "engine/storage/prefs.h"
#include "engine/window/frame_stats.h"
#include "engine/window/offscreen_context.h"
#include "engine/window/quit_signal.h"
#include "engine/window/stats_overlay.h"
#include "engine/window/window.h"
#include "game/progress/database.h"
#include "game/services/player_prefs.h"
#include "game/services/prefs_command.h"
#include "game/ui/loading_manager.h"
#include "platform/analytics/events_command.h"

namespace app {

namespace {

constexpr float kHeadlessStep = 1.0f / 60.0f;
constexpr int kScreenshotWidth = 540;
constexpr int kScreenshotHeight = 960;
constexpr int kLevelsWithoutDisplay = 3;
// The shipped content itself cannot be read: nothing could be played.
constexpr int kBrokenContentExitCode = 4;
// The loading screen takes about four seconds; a start-up that is still loading after a minute is stuck.
constexpr int kMostLoadingFrames = 60 * 60;

// What every run sets up first: the data folder, the log, the random seed, the assets and the saved store.
struct Setup {
    uint32_t seed = 0;
    std::unique_ptr<engine::Prefs> prefs;
};

// What --stats measures: a window's frames take real time; headless steps are fixed, so only the
// work done for each one says anything.
enum class FrameTiming { kWallClock, kCpu };

// Builds the game into a runtime: scenes, the bot when asked, the level to start at.
class Session {
public:
    Session(const Options& options, uint32_t seed, engine::Runtime& runtime, FrameTiming timing)
        : options_(options), runtime_(runtime), timing_(timing) {
        if (options.stats) frameStats_.emplace();
        // A person at a window may think as long as they like; nobody plays any other run.
        if (timing == FrameTiming::kCpu || options.autoplay > 0) watchdog_.emplace();
        content::SetDebugControls(options.debug);
        content::RegisterScenes(runtime.engine);
        // Already reported, as fatal, by the loader that found it.
        contentBroken_ = content::BuiltInContentBroken();
        if (options.autoplay > 0) {
            engine::GameObject& holder = engine::GameObject::Create("Autoplay");
            auto& bot = holder.AddComponent<content::AutoplayBot>();
            bot.levelsToPlay = options.autoplay;
            bot.seed = seed;
            bot.buyUpgrades = options.autoplayBuy;
            bot.policy = options.autoplayPolicy == "next"  ? content::AutoplayBot::Policy::kNext
                         : options.autoplayPolicy == "ads" ? content::AutoplayBot::Policy::kAds
                                                           : content::AutoplayBot::Policy::kMixed;
            bot.onLevelReport = [](const std::string& line) {
                std::printf("%s\n", line.c_str());
                std::fflush(stdout);
            };
            engine::DontDestroyOnLoad(holder);
        }
        content::RegisterMeterScene(runtime.engine);
        runtime.engine.LoadScene(options.scene == "meter" ? content::kMeterSceneIndex
                                                          : content::kStartupSceneIndex);
    }

    // One frame; false once the game should stop.
    bool Frame(float deltaSeconds) {
        if (contentBroken_) return false;
        if (frameStats_ && timing_ == FrameTiming::kCpu) {
            const auto begun = std::chrono::steady_clock::now();
            runtime_.engine.Frame(deltaSeconds);
            frameStats_->Add(std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
        } else {
            runtime_.engine.Frame(deltaSeconds);
            // A window's step is the time since the previous frame began, so it measures that frame; the
            // first one only covers the set-up before the loop.
            if (frameStats_ && frames_ > 0) frameStats_->Add(deltaSeconds);
        }
        ++frames_;
        if (!levelSet_ && options_.level) {
            // The saved record is read when the start-up scene wakes, before the game scene loads.
            if (game::Database* database = game::Database::instance.Get()) {
                database->database.currentLevel = *options_.level - 1;
                levelSet_ = true;
            }
        }
        if (watchdog_ && !watchdog_->Frame()) {
            engine::Debug::LogError("watchdog: level {} has not ended after {} simulated minutes; stopping",
                                    watchdog_->level(), LevelWatchdog::kFramesPerLevel / 60 / 60);
            stuck_ = true;
            return false;
        }
        if (engine::QuitSignal::Raised()) runtime_.engine.RequestQuit();
        return !runtime_.engine.quitRequested() && (options_.frames <= 0 || frames_ < options_.frames);
    }

    // The end of the run: the interface dump, when asked for, shows the screen as it was left. Returns
    // the run's exit code.
    int Finish() {
        if (frameStats_) PrintStats();
        if (options_.dumpUi) content::WriteInterfaceDump(runtime_.engine, *options_.dumpUi);
        runtime_.engine.Shutdown();
        if (contentBroken_) return kBrokenContentExitCode;
        return stuck_ ? kStuckExitCode : 0;
    }

    // The watchdog stopped the run.
    bool stuck() const { return stuck_; }

private:
    void PrintStats() const {
        const engine::FrameStats::Summary summary = frameStats_->Summarize();
        constexpr double kMs = 1000.0;
        if (timing_ == FrameTiming::kWallClock) {
            engine::Debug::Log(
                "stats: {} frames drawn; frame time median {:.2f} ms, p99 {:.2f} ms, max {:.2f} ms", frames_,
                summary.median * kMs, summary.p99 * kMs, summary.max * kMs);
        } else {
            engine::Debug::Log(
                "stats: {} frames of a fixed {:.2f} ms step; CPU time per frame median {:.2f} ms, "
                "p99 {:.2f} ms, max {:.2f} ms",
                frames_, kHeadlessStep * kMs, summary.median * kMs, summary.p99 * kMs, summary.max * kMs);
        }
    }

    const Options& options_;
    engine::Runtime& runtime_;
    FrameTiming timing_;
    std::optional<engine::FrameStats> frameStats_;
    std::optional<LevelWatchdog> watchdog_;
    int frames_ = 0;
    bool levelSet_ = false;
    bool stuck_ = false;
    bool contentBroken_ = false;
};

// Plays in a window; without one, fills `noDisplay` with the reason and plays nothing.
int RunInWindow(const Options& options, const std::filesystem::path& dataDir, uint32_t seed,
                std::string& noDisplay) {
    auto window = engine::Window::Open();
    auto backend = window ? window->CreateRenderBackend() : nullptr;
    if (!backend) {
        noDisplay = window ? std::string("no renderer for the window") : window.error;
        return 0;
    }
    engine::Runtime runtime(false, std::move(backend));
    ServiceSetup services(options, dataDir, runtime.engine, false, true, seed);
    Session session(options, seed, runtime, FrameTiming::kWallClock);
    // F3 in the window shows it; declared after the session so it leaves the renderer first.
    engine::StatsOverlay overlay(runtime.render);
    window->RunLoop([&](float delta) {
        overlay.SetShown(window->statsOverlay());
        overlay.AddFrame(delta, runtime.render.stats());
        return session.Frame(delta);
    });
    return session.Finish();
}

int RunHeadless(const Options& options, const std::filesystem::path& dataDir, uint32_t seed) {
    engine::QuitSignal::Install();
    engine::Runtime runtime(true);
    ServiceSetup services(options, dataDir, runtime.engine, true, false, seed);
    Session session(options, seed, runtime, FrameTiming::kCpu);
    while (session.Frame(kHeadlessStep)) {
    }
    return session.Finish();
}

int SaveScreenshot(const Options& options, const std::filesystem::path& dataDir, uint32_t seed) {
    auto context = engine::OffscreenContext::Create(kScreenshotWidth, kScreenshotHeight);
    auto backend = context ? context->CreateRenderBackend() : nullptr;
    if (!backend) {
        engine::Debug::LogError("screenshot: no offscreen context: {}", context.error);
        return 1;
    }
    engine::Runtime runtime(true, std::move(backend));
    // Drawn over the game as a player would see them, but stepped as headless so the picture replays.
    ServiceSetup services(options, dataDir, runtime.engine, true, true, seed);
    Options once = options;
    once.frames = 0;
    Session session(once, seed, runtime, FrameTiming::kCpu);
    // Frames count from the start screen: the loading screen before it looks the same in every shot.
    const int shownScene = options.scene == "meter" ? content::kMeterSceneIndex : content::kGameSceneIndex;
    for (int loading = 0; runtime.engine.activeScene().buildIndex() != shownScene; ++loading) {
        if (loading == kMostLoadingFrames || !session.Frame(kHeadlessStep)) {
            engine::Debug::LogError("screenshot: the game never left the loading screen");
            session.Finish();
            return 1;
        }
    }
    // Through the session, so that --level and the bot take part as in any other run.
    const int frame = options.frames > 0 ? options.frames : 1;
    for (int i = 1; i < frame && session.Frame(kHeadlessStep); ++i) {
    }
    // A run the watchdog stopped has no picture worth keeping.
    const bool written =
        !session.stuck() && engine::CaptureFrameToPng(runtime.engine, runtime.render, 1, *options.screenshot);
    const int code = session.Finish();
    return code != 0 ? code : written ? 0 : 1;
}

Setup SetUp(const Options& options, const std::filesystem::path& dataDir) {
    engine::DataFolder::Ensure(dataDir);
    engine::Debug::Init(dataDir / "epoch-dash.log", spdlog::level::info);
    engine::Debug::SetLevel(options.logLevel);
    Setup setup;
    setup.seed = options.seed.value_or(static_cast<uint32_t>(std::time(nullptr)));
    engine::Random::InitState(setup.seed);
    content::AssetPaths::SetOverride(options.assets);
    setup.prefs = engine::Prefs::Open(game::PrefsFile(dataDir));
    game::PlayerPrefs::SetStore(setup.prefs.get());
    return setup;
}

}  // namespace

#if defined(__EMSCRIPTEN__)
// The game's loading screen after the page's download bar: about two seconds instead of four.
constexpr float kBrowserLoadingScale = 0.6f;

bool StartInBrowser(const Options& options, const std::function<void(const std::string&)>& say) {
    // Everything the page's frames use; it lives as long as the page, since the browser runs the frames
    // after this returns.
    struct Play {
        Setup setup;
        std::unique_ptr<engine::Window> window;
        std::optional<engine::Runtime> runtime;
        std::optional<ServiceSetup> services;
        std::optional<Session> session;
        std::optional<engine::StatsOverlay> overlay;
    };
    const auto dataDir = engine::DataFolder::Resolve(options.dataDir);
    std::unique_ptr<Play> play(new Play{SetUp(options, dataDir), nullptr, {}, {}, {}, {}});
    auto window = engine::Window::Open();
    auto backend = window ? window.value->CreateRenderBackend() : nullptr;
    if (!backend) {
        engine::Debug::LogError("Browser: cannot draw in the page: {}",
                                window ? std::string("no renderer for the canvas") : window.error);
        return false;
    }
    play->window = std::move(window.value);
    play->runtime.emplace(false, std::move(backend));
    play->services.emplace(options, dataDir, play->runtime->engine, false, true, play->setup.seed);
    game::LoadingManager::durationScale = kBrowserLoadingScale;
    play->session.emplace(options, play->setup.seed, *play->runtime, FrameTiming::kWallClock);
    play->overlay.emplace(play->runtime->render);
    engine::GameObject& holder = engine::GameObject::Create("PlayReport");
    holder.AddComponent<content::PlayReport>().say = say;
    engine::DontDestroyOnLoad(holder);
    Play* page = play.release();
    page->window->RunLoop([page](float delta) {
        page->overlay->SetShown(page->window->statsOverlay());
        page->overlay->AddFrame(delta, page->runtime->render.stats());
        return page->session->Frame(delta);
    });
    return true;
}
#endif

int RunGame(const Options& options) {
    const auto dataDir = engine::DataFolder::Resolve(options.dataDir);
    if (options.prefsCommand)
        return game::RunPrefsCommand(*options.prefsCommand, dataDir, std::cout, std::cerr);
    if (options.eventsCommand)
        return platform::RunEventsCommand(*options.eventsCommand, dataDir, std::cout, std::cerr);
    if (options.simulateCommand) return RunSimulateCommand(*options.simulateCommand, std::cout, std::cerr);
    // Found out before the data folder, the services and the first frame, not after a minute of rendering.
    if (options.screenshot) {
        if (const auto problem = WhyNotWritable(*options.screenshot)) {
            std::cerr << "--screenshot: cannot write " << options.screenshot->string() << ": " << *problem
                      << '\n';
            return 1;
        }
    }

    const Setup setup = SetUp(options, dataDir);
    const uint32_t seed = setup.seed;

    int code = 0;
    if (options.screenshot) {
        code = SaveScreenshot(options, dataDir, seed);
    } else {
        std::string noDisplay;
        if (!options.headless) code = RunInWindow(options, dataDir, seed, noDisplay);
        if (options.headless) {
            code = RunHeadless(options, dataDir, seed);
        } else if (!noDisplay.empty()) {
            // Expected on a server, so one calm line rather than an error.
            Options headless = options;
            if (options.autoplay == 0) {
                // Nobody can tap without a display: let the bot show the game instead of waiting forever.
                headless.autoplay = kLevelsWithoutDisplay;
                engine::Debug::Log("{}: the bot plays {} levels headless instead", noDisplay,
                                   kLevelsWithoutDisplay);
            } else {
                engine::Debug::Log("{}: playing headless instead", noDisplay);
            }
            code = RunHeadless(headless, dataDir, seed);
        }
    }
    game::PlayerPrefs::SetStore(nullptr);
    engine::Debug::Shutdown();
    return code;
}

}  // namespace app
