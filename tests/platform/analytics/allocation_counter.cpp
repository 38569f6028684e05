#include "platform/analytics/allocation_counter.h"

#include <cstdlib>
#include <new>

namespace {

thread_local bool counting = false;
thread_local std::size_t allocations = 0;

}  // namespace

// Replaced here, in a file of their own, so no caller inlines them: the counting must see every call.
void* operator new(std::size_t size) {
    if (counting) ++allocations;
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

void operator delete(void* memory) noexcept {
    std::free(memory);
}

void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}

namespace platform::testing {

void StartCountingAllocations() {
    allocations = 0;
    counting = true;
}

std::size_t StopCountingAllocations() {
    counting = false;
    return allocations;
}

}  // namespace platform::testing
