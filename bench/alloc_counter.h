#pragma once

#include <cstddef>

namespace bench {
// Number of global operator new calls so far in this process (the benchmarks replace it).
size_t AllocationCount();
}  // namespace bench
