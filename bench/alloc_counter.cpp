#include "alloc_counter.h"

#include <cstdlib>
#include <new>

#include "engine/physics/bullet_heap.h"

namespace {
size_t allocations = 0;
}

namespace bench {
size_t AllocationCount() {
    return allocations + engine::bullet_heap::SystemAllocations();
}
}  // namespace bench

void* operator new(std::size_t size) {
    ++allocations;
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
