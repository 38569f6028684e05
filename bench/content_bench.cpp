#include <benchmark/benchmark.h>

#include "content/content_file.h"
#include "content/level_loader.h"
#include "content/rate_settings_file.h"
#include "content/table_files.h"

namespace {

// Every data file the game reads at start, checked: the three tables, the twenty levels and the rate
// settings, from the built-in assets (files in the page cache, as on any start after the first).
void BM_LoadAllContent(benchmark::State& state) {
    for (auto _ : state) {
        const content::TableFiles tables = content::LoadTableFiles();
        benchmark::DoNotOptimize(tables.characterCount);
        for (int number = 1; number <= content::kLevelCount; ++number) {
            auto level = content::LoadLevelFile(number, tables.characterCount);
            benchmark::DoNotOptimize(level);
        }
        auto settings = content::LoadRateSettings();
        benchmark::DoNotOptimize(settings);
    }
    if (content::BuiltInContentBroken()) state.SkipWithError("the built-in content is broken");
}
BENCHMARK(BM_LoadAllContent)->Unit(benchmark::kMicrosecond);

}  // namespace
