/*
 * Keeps listeners in three tables keyed by event number and calls them synchronously when an event
 * is posted. Within one table they run in the order they were registered. A post works from a copy
 * on the shared snapshots_ stack, so listeners may register, remove or post again while it runs.
 * Components go through the extension functions, which do nothing when there is no bus.
 */
#include "game/core/event_dispatcher.h"

#include <algorithm>

namespace game {

void EventDispatcher::RegisterListener(int eventID, EventListener listener, DispatcherType eventType) {
    switch (eventType) {
        case DispatcherType::Early:
            RegisterListener(_earlyListeners, eventID, listener);
            break;
        case DispatcherType::Normal:
            RegisterListener(_normalListeners, eventID, listener);
            break;
        case DispatcherType::Late:
            RegisterListener(_lateListeners, eventID, listener);
            break;
    }
}

void EventDispatcher::PostEvent(int eventID, const EventParam& param) {
    PostEvent(_earlyListeners, eventID, param);
    PostEvent(_normalListeners, eventID, param);
    PostEvent(_lateListeners, eventID, param);
}

// The caller doesn't say which turn the listener had, so all three tables are searched, and each
// gives up at most one registration.
void EventDispatcher::RemoveListener(int eventID, EventListener listener) {
    RemoveListener(_earlyListeners, eventID, listener);
    RemoveListener(_lateListeners, eventID, listener);
    RemoveListener(_normalListeners, eventID, listener);
}

void EventDispatcher::ClearAllListener() {
    _earlyListeners.clear();
    _lateListeners.clear();
    _normalListeners.clear();
}

void EventDispatcher::RegisterListener(ListenerTable& table, int eventID, EventListener listener) {
    // Duplicates are kept: a listener registered twice is called twice and needs two removals.
    table[eventID].push_back(listener);
}

void EventDispatcher::PostEvent(ListenerTable& table, int eventID, const EventParam& param) {
    auto entry = table.find(eventID);
    if (entry == table.end()) return;
    // RemoveListener leaves an emptied list behind; the next post of that event drops it here.
    if (entry->second.empty()) {
        table.erase(entry);
        return;
    }
    // With three listeners the outer post holds slots 0 to 2; a nested post with two takes 3 and
    // 4, then cuts the stack back to 3. A listener removed meanwhile is still called from its
    // slot, so its target must live until then.
    const size_t begin = snapshots_.size();
    snapshots_.insert(snapshots_.end(), entry->second.begin(), entry->second.end());
    const size_t end = snapshots_.size();
    // Pops this post's snapshot however the post ends, a listener's failure included.
    struct Pop {
        std::vector<EventListener>& stack;
        size_t size;
        ~Pop() { stack.resize(size); }
    } pop{snapshots_, begin};
    for (size_t i = begin; i < end; ++i) {
        // Copied out: a nested post may grow the stack and move its storage.
        const EventListener listener = snapshots_[i];
        listener(param);
    }
}

void EventDispatcher::RemoveListener(ListenerTable& table, int eventID, EventListener listener) {
    auto entry = table.find(eventID);
    if (entry == table.end()) return;
    auto& list = entry->second;
    // The search runs from the back, so the latest registration goes first. A reverse iterator's
    // base lies one past its element: for a match at index 1 base() is index 2, and stepping on
    // once gives index 1 for erase.
    auto last = std::find(list.rbegin(), list.rend(), listener);
    if (last != list.rend()) list.erase(std::next(last).base());
}

namespace EventDispatcherExtension {

void RegisterListener(engine::Component&, int eventID, EventListener listener, DispatcherType eventType) {
    if (EventDispatcher* dispatcher = EventDispatcher::Instance()) {
        dispatcher->RegisterListener(eventID, listener, eventType);
    }
}

void PostEvent(engine::Component&, int eventID, const EventParam& param) {
    if (EventDispatcher* dispatcher = EventDispatcher::Instance()) dispatcher->PostEvent(eventID, param);
}

void PostEvent(engine::Component& component, int eventID) {
    PostEvent(component, eventID, EventParam{});
}

void Subscribe(engine::Component& component, std::span<const Subscription> set, bool add) {
    // Tested before Instance() is touched, so removal during shutdown never reaches the accessor.
    if (!add && EventDispatcher::singletonDestroyed) return;
    for (const Subscription& entry : set) {
        if (add) {
            RegisterListener(component, entry.eventID, entry.listener, DispatcherType::Normal);
        } else if (EventDispatcher* bus = EventDispatcher::Instance()) {
            bus->RemoveListener(entry.eventID, entry.listener);
        }
    }
}

}  // namespace EventDispatcherExtension

}  // namespace game
