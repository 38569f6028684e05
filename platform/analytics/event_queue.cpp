/*
 * Implements the ring of slots that carries calls from the producer thread to the consumer. Push
 * packs an entry's strings into one slot buffer and publishes it by advancing `head_`; the
 * consumer rebuilds owned strings with CopyOut and frees the slot by advancing `tail_`. Both
 * counters only grow, and their difference is the number waiting.
 */
#include "platform/analytics/event_queue.h"

#include <algorithm>

namespace platform::analytics {

// A capacity of 0 becomes 1, since slot numbers are taken modulo it.
EventQueue::EventQueue(std::size_t capacity, std::size_t textReserve, std::size_t parameterReserve)
    : capacity_(std::max<std::size_t>(capacity, 1)), slots_(std::make_unique<Slot[]>(capacity_)) {
    for (std::size_t i = 0; i < capacity_; ++i) {
        slots_[i].text.reserve(textReserve);
        slots_[i].parameters.resize(parameterReserve);
    }
}

bool EventQueue::Push(EntryKind kind, std::int64_t timeMs, std::string_view name, std::string_view value,
                      std::span<const EventParameter> parameters) {
    const std::uint64_t head = head_.load(std::memory_order_relaxed);
    // Acquire pairs with the consumer's release of `tail_`, so a slot is refilled only after its
    // copy is finished.
    if (head - tail_.load(std::memory_order_acquire) >= capacity_) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    // With a capacity of 4, entry 10 goes to slot 2.
    Slot& slot = slots_[head % capacity_];
    slot.kind = kind;
    slot.timeMs = timeMs;
    slot.nameSize = name.size();
    slot.valueSize = value.size();
    slot.parameterCount = parameters.size();
    // Grows only past the largest entry this slot ever held; both keep their capacity afterwards.
    if (slot.parameters.size() < parameters.size()) slot.parameters.resize(parameters.size());
    slot.text.clear();
    slot.text.append(name);
    slot.text.append(value);
    for (std::size_t i = 0; i < parameters.size(); ++i) {
        const EventParameter& parameter = parameters[i];
        const std::string_view text = parameter.isNumber ? std::string_view() : parameter.text;
        slot.parameters[i] = {parameter.name.size(), text.size(), parameter.number, parameter.isNumber};
        slot.text.append(parameter.name);
        slot.text.append(text);
    }
    // Must come last: the release makes the filled slot visible to the consumer.
    head_.store(head + 1, std::memory_order_release);
    return true;
}

std::size_t EventQueue::Size() const {
    // Loaded before `head_`, so the head read next cannot be behind it and the subtraction cannot
    // wrap.
    const std::uint64_t tail = tail_.load(std::memory_order_acquire);
    return static_cast<std::size_t>(head_.load(std::memory_order_acquire) - tail);
}

// Cuts the buffer by the stored sizes, so the order of the `take` calls must match the order in
// which Push appended.
QueuedEntry EventQueue::CopyOut(const Slot& slot) const {
    QueuedEntry entry;
    entry.kind = slot.kind;
    entry.timeMs = slot.timeMs;
    const std::string_view text = slot.text;
    std::size_t at = 0;
    const auto take = [&](std::size_t size) {
        const std::string_view part = text.substr(at, size);
        at += size;
        return std::string(part);
    };
    entry.name = take(slot.nameSize);
    entry.value = take(slot.valueSize);
    entry.parameters.reserve(slot.parameterCount);
    for (std::size_t i = 0; i < slot.parameterCount; ++i) {
        const ParameterRef& ref = slot.parameters[i];
        OwnedParameter parameter;
        parameter.name = take(ref.nameSize);
        parameter.text = take(ref.textSize);
        parameter.number = ref.number;
        parameter.isNumber = ref.isNumber;
        entry.parameters.push_back(std::move(parameter));
    }
    return entry;
}

}  // namespace platform::analytics
