#include <cstdio>
#include <ctime>

#include "app/demo_scene.h"
#include "app/options.h"
#include "app/window_demo.h"
#include "engine/core/data_folder.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/storage/prefs.h"
#include "engine/window/quit_signal.h"

namespace {

constexpr float kHeadlessStep = 1.0f / 60.0f;
constexpr int kDemoFrames = 300;

size_t CountObjects(const engine::Scene& scene) {
    size_t count = 0;
    std::vector<const engine::Transform*> stack;
    for (size_t i = 0; i < scene.rootCount(); ++i) stack.push_back(&scene.GetRoot(i).transform());
    while (!stack.empty()) {
        const engine::Transform* at = stack.back();
        stack.pop_back();
        ++count;
        for (size_t i = 0; i < at->childCount(); ++i) stack.push_back(at->GetChild(i));
    }
    return count;
}

}  // namespace

int main(int argc, char** argv) {
    app::Options options;
    if (auto exitCode = app::ParseOptions(argc, argv, options)) return *exitCode;

    const auto dataDir = engine::DataFolder::Resolve(options.dataDir);
    engine::DataFolder::Ensure(dataDir);
    engine::Debug::Init(dataDir / "epoch-dash.log", spdlog::level::info);
    engine::Debug::SetLevel(options.logLevel);
    const uint32_t seed = options.seed.value_or(static_cast<uint32_t>(std::time(nullptr)));
    engine::Random::InitState(seed);

    auto prefs = engine::Prefs::Open(dataDir / "prefs.sqlite");
    const int launches = prefs->GetInt("launches") + 1;
    prefs->SetInt("launches", launches);

    if (options.screenshot) {
        engine::Engine engine;
        const int frame = options.frames > 0 ? options.frames : 1;
        return app::SaveWindowDemoScreenshot(engine, *options.screenshot, frame) ? 0 : 1;
    }
    if (!options.headless) {
        engine::Engine engine;
        if (app::RunWindowDemo(engine, options.frames)) {
            engine.Shutdown();
            engine::Debug::Shutdown();
            return 0;
        }
        engine::Debug::LogWarning("no window could be opened: running headless instead");
    }

    engine::QuitSignal::Install();
    engine::Engine engine;
    app::RegisterDemoScene(engine);
    engine.LoadScene(0);
    const int frames = options.frames > 0 ? options.frames : kDemoFrames;
    int ran = 0;
    for (; ran < frames && !engine::QuitSignal::Raised(); ++ran) engine.Frame(kHeadlessStep);

    std::printf("epoch-dash: %d frames, %.2f s of game time, %zu objects in scene '%s', seed %u, launch %d\n",
                ran, engine.clock().time, CountObjects(engine.activeScene()), engine.activeScene().name().c_str(),
                seed, launches);
    std::printf("epoch-dash: data folder %s\n", dataDir.string().c_str());
    engine.Shutdown();
    engine::Debug::Shutdown();
    return 0;
}
