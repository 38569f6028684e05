#pragma once

#include <cstddef>

namespace platform::testing {

// Counts the heap allocations the calling thread makes between the two calls; other threads' do not count.
void StartCountingAllocations();
std::size_t StopCountingAllocations();

}  // namespace platform::testing
