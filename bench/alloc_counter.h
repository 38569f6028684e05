#pragma once

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>

namespace bench {

// Heap allocations so far in this process: global operator new calls (the benchmarks replace it) and the
// blocks that Bullet took from the system.
size_t AllocationCount();
// Those made by the calling thread alone.
size_t ThreadAllocationCount();

// Runs `frame` once per benchmark iteration and reports the heap allocations per frame as the counter
// allocs_per_frame (0 in a steady state).
template <class Frame>
void RunFramesCountingAllocations(benchmark::State& state, Frame&& frame) {
    size_t frames = 0;
    const size_t before = AllocationCount();
    for (auto _ : state) {
        frame();
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(AllocationCount() - before) / static_cast<double>(std::max<size_t>(frames, 1));
}

}  // namespace bench
