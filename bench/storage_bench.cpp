#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "engine/storage/prefs.h"

namespace {

namespace fs = std::filesystem;

// A game saves a changed setting and reads one back every so often; each write here is a full commit.
void BM_PrefsSetGetInt(benchmark::State& state) {
    const fs::path dir =
        fs::temp_directory_path() / ("epoch-prefs-bench-" + std::to_string(std::random_device{}()));
    fs::create_directories(dir);
    {
        auto prefs = engine::Prefs::Open(dir / "prefs.db");
        if (!prefs->IsPersistent()) {
            state.SkipWithError("the store fell back to memory");
        }
        int value = 0;
        for (auto _ : state) {
            prefs->SetInt("coins", ++value);
            benchmark::DoNotOptimize(prefs->GetInt("coins"));
        }
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
}
BENCHMARK(BM_PrefsSetGetInt);

}  // namespace
