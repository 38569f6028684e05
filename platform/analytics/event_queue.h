#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/analytics/analytics_service.h"

namespace platform::analytics {

enum class EntryKind : std::uint8_t { kEvent, kUserId, kUserProperty };

struct OwnedParameter {
    std::string name;
    std::string text;
    double number = 0.0;
    bool isNumber = false;
};

// One call copied out of the queue, owned by the worker. For kUserId `name` holds the id; for
// kUserProperty `name` and `value` hold the property.
struct QueuedEntry {
    EntryKind kind = EntryKind::kEvent;
    // Wall-clock milliseconds since 1970 (UTC), taken when the call was made.
    std::int64_t timeMs = 0;
    std::string name;
    std::string value;
    std::vector<OwnedParameter> parameters;
};

// A bounded single-producer, single-consumer queue of preallocated slots. The producer (the main thread)
// never locks and, once a slot's text fits the capacity it already has, never allocates: every string
// of an entry goes into one per-slot buffer that keeps its capacity between uses.
class EventQueue {
public:
    EventQueue(std::size_t capacity, std::size_t textReserve, std::size_t parameterReserve);
    EventQueue(const EventQueue&) = delete;
    EventQueue& operator=(const EventQueue&) = delete;

    // Producer. False when the queue is full; the entry is then counted as dropped.
    bool Push(EntryKind kind, std::int64_t timeMs, std::string_view name, std::string_view value,
              std::span<const EventParameter> parameters);
    // Producer: entries accepted so far.
    std::uint64_t pushed() const { return head_.load(std::memory_order_relaxed); }

    // Either side: entries waiting.
    std::size_t Size() const;
    std::size_t capacity() const { return capacity_; }

    // Consumer: copies every waiting entry to `sink(QueuedEntry&&)` in order and frees its slot; returns
    // the number taken.
    template <typename Sink>
    std::size_t Drain(Sink&& sink);
    // Consumer: entries taken so far.
    std::uint64_t popped() const { return tail_.load(std::memory_order_acquire); }
    // Consumer: entries dropped since the last call.
    std::uint64_t TakeDropped() { return dropped_.exchange(0, std::memory_order_relaxed); }

private:
    struct ParameterRef {
        std::size_t nameSize = 0;
        std::size_t textSize = 0;
        double number = 0.0;
        bool isNumber = false;
    };
    struct Slot {
        EntryKind kind = EntryKind::kEvent;
        std::int64_t timeMs = 0;
        std::size_t nameSize = 0;
        std::size_t valueSize = 0;
        std::size_t parameterCount = 0;
        // name, value, then each parameter's name and text, back to back.
        std::string text;
        std::vector<ParameterRef> parameters;
    };

    QueuedEntry CopyOut(const Slot& slot) const;

    std::size_t capacity_;
    std::unique_ptr<Slot[]> slots_;
    // Apart, so the two threads do not share a cache line.
    alignas(64) std::atomic<std::uint64_t> head_{0};
    alignas(64) std::atomic<std::uint64_t> tail_{0};
    alignas(64) std::atomic<std::uint64_t> dropped_{0};
};

template <typename Sink>
std::size_t EventQueue::Drain(Sink&& sink) {
    const std::uint64_t head = head_.load(std::memory_order_acquire);
    std::uint64_t tail = tail_.load(std::memory_order_relaxed);
    const std::uint64_t taken = head - tail;
    for (; tail != head; ++tail) {
        sink(CopyOut(slots_[tail % capacity_]));
        // Freed one by one, so a long drain gives slots back to the producer early.
        tail_.store(tail + 1, std::memory_order_release);
    }
    return static_cast<std::size_t>(taken);
}

}  // namespace platform::analytics
