/*
 * Replaces the global operator new and delete with malloc and free, counting each allocation for
 * the whole process and for the calling thread. Frees are not counted, so the numbers only grow.
 */
#include "alloc_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/physics/bullet_heap.h"

namespace {
// Services keep worker threads, so the count is shared safely and kept per thread as well.
std::atomic<size_t> allocations{0};
thread_local size_t threadAllocations = 0;
}  // namespace

namespace bench {
size_t AllocationCount() {
    // Bullet's blocks are added here only; the per-thread count leaves them out.
    return allocations.load(std::memory_order_relaxed) + engine::bullet_heap::SystemAllocations();
}
size_t ThreadAllocationCount() {
    return threadAllocations;
}
}  // namespace bench

void* operator new(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    ++threadAllocations;
    // malloc(0) may return null, which would look like a failure, so one byte is requested.
    if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size) {
    return operator new(size);
}
void operator delete(void* memory) noexcept {
    std::free(memory);
}
void operator delete[](void* memory) noexcept {
    std::free(memory);
}
void operator delete(void* memory, std::size_t) noexcept {
    std::free(memory);
}
void operator delete[](void* memory, std::size_t) noexcept {
    std::free(memory);
}
