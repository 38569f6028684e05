#include <cstdio>
#include <ctime>

#include "app/demo_scene.h"
#include "app/options.h"
#include "engine/core/data_folder.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/storage/prefs.h"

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

    if (!options.headless) {
        engine::Debug::LogWarning("no window yet: running the demo headless");
    }

    engine::Engine engine;
    app::RegisterDemoScene(engine);
    engine.LoadScene(0);
    const int frames = options.frames > 0 ? options.frames : kDemoFrames;
    engine.RunFrames(frames, kHeadlessStep);

    std::printf("epoch-dash: %d frames, %.2f s of game time, %zu objects in scene '%s', seed %u, launch %d\n",
                frames, engine.clock().time, CountObjects(engine.activeScene()), engine.activeScene().name().c_str(),
                seed, launches);
    std::printf("epoch-dash: data folder %s\n", dataDir.string().c_str());
    engine.Shutdown();
    engine::Debug::Shutdown();
    return 0;
}
