#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>

#include "alloc_counter.h"
#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "game/services/tracker.h"
#include "platform/analytics/sqlite_analytics.h"
#include "platform/core/services.h"

namespace {

// One level record through the tracker front into the real analytics queue, as the game sends it.
void BM_LogEvent(benchmark::State& state) {
    engine::Debug::SetLevel("warn");
    const auto folder = std::filesystem::temp_directory_path() /
                        ("epoch-bench-analytics-" + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    {
        engine::Engine engine;
        platform::SqliteAnalytics analytics(folder);
        platform::Services::analytics = &analytics;
        auto& front = engine::GameObject::Create("TrackerController").AddComponent<game::TrackerController>();
        front.orvaneIsReady = true;

        game::Analytics::Feature_LEVEL_STATUS record;
        record.action_name = game::Analytics::Feature_LEVEL_STATUS::ACTION_NAME::_finish;
        record.result = game::Analytics::Feature_LEVEL_STATUS::RESULT::win;
        record.level = "12";
        record.duration = "47";
        // Warm: the front's lists and the queue's slots have their capacity.
        for (int i = 0; i < 64; ++i) game::Tracker::LogEvent(record);
        analytics.Flush();

        size_t sent = 0;
        const size_t before = bench::ThreadAllocationCount();
        size_t pausedAllocations = 0;
        for (auto _ : state) {
            game::Tracker::LogEvent(record);
            // The worker stores fewer events a second than this loop sends; keep the queue from filling,
            // outside the measured time and count (a flush allocates).
            if (++sent % 1024 == 0) {
                state.PauseTiming();
                const size_t atPause = bench::ThreadAllocationCount();
                analytics.Flush();
                pausedAllocations += bench::ThreadAllocationCount() - atPause;
                state.ResumeTiming();
            }
        }
        state.counters["allocs_per_event"] =
            static_cast<double>(bench::ThreadAllocationCount() - before - pausedAllocations) /
            static_cast<double>(std::max<size_t>(sent, 1));
        engine.Shutdown();
        platform::Services::analytics = nullptr;
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_LogEvent);

}  // namespace
