#include "engine/physics/bullet_heap.h"

#include <LinearMath/btAlignedAllocator.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

namespace engine::bullet_heap {

namespace {

// Classes are powers of two from 32 bytes to 64 KiB; larger blocks (Bullet's start-up pools) go straight
// to the system. The header keeps the class and the 16-byte alignment that malloc gives.
constexpr size_t kHeader = 16;
constexpr size_t kSmallestShift = 5;
constexpr size_t kClassCount = 12;
constexpr uint32_t kDirect = UINT32_MAX;

struct FreeBlock {
    FreeBlock* next;
};

struct Heap {
    std::mutex mutex;  // Bullet runs on the main thread; the lock only keeps a stray thread safe
    std::array<FreeBlock*, kClassCount> free{};
    size_t systemAllocations = 0;
};

// Never destroyed: Bullet objects of static lifetime may still give blocks back while the process ends.
Heap& TheHeap() {
    alignas(Heap) static unsigned char storage[sizeof(Heap)];
    static Heap* heap = new (storage) Heap;
    return *heap;
}

uint32_t ClassOf(size_t size) {
    size_t blockSize = size_t{1} << kSmallestShift;
    for (uint32_t index = 0; index < kClassCount; ++index, blockSize <<= 1) {
        if (size + kHeader <= blockSize) return index;
    }
    return kDirect;
}

// Zeroed, as Bullet's own allocator hands blocks out, so a recycled block behaves like a fresh one.
void* Allocate(size_t size) {
    const uint32_t index = ClassOf(size);
    const size_t blockSize = index == kDirect ? size + kHeader : size_t{1} << (kSmallestShift + index);
    void* block = nullptr;
    Heap& heap = TheHeap();
    {
        const std::lock_guard lock(heap.mutex);
        if (index != kDirect && heap.free[index] != nullptr) {
            FreeBlock* head = heap.free[index];
            heap.free[index] = head->next;
            block = head;
        } else {
            ++heap.systemAllocations;
        }
    }
    if (block == nullptr) block = std::malloc(blockSize);
    if (block == nullptr) return nullptr;  // Bullet checks for it
    std::memset(block, 0, blockSize);
    std::memcpy(block, &index, sizeof(index));
    return static_cast<char*>(block) + kHeader;
}

void Free(void* memory) {
    if (memory == nullptr) return;
    void* block = static_cast<char*>(memory) - kHeader;
    uint32_t index = 0;
    std::memcpy(&index, block, sizeof(index));
    if (index == kDirect) {
        std::free(block);
        return;
    }
    Heap& heap = TheHeap();
    const std::lock_guard lock(heap.mutex);
    heap.free[index] = new (block) FreeBlock{heap.free[index]};
}

// Before main, and so before the first Bullet object.
const bool installed = [] {
    TheHeap();
    btAlignedAllocSetCustom(&Allocate, &Free);
    return true;
}();

}  // namespace

void Require() {}

size_t SystemAllocations() {
    const std::lock_guard lock(TheHeap().mutex);
    return installed ? TheHeap().systemAllocations : 0;
}

}  // namespace engine::bullet_heap
