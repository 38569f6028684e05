#pragma once

#include <span>
#include <unordered_map>
#include <vector>

#include "game/core/event_id.h"
#include "game/core/event_listener.h"
#include "game/lib/lazy_singleton.h"

namespace game {

// The event bus. A post calls the listeners of the Early, then Normal, then Late table; each table's
// list is snapshotted when the post reaches it, so listeners added or removed meanwhile change only later
// posts (or later tables of this post).
class EventDispatcher : public LazySingleton<EventDispatcher> {
public:
    using ListenerTable = std::unordered_map<int, std::vector<EventListener>>;

    void RegisterListener(int eventID, EventListener listener, DispatcherType eventType);
    void PostEvent(int eventID, const EventParam& param = {});
    void RemoveListener(int eventID, EventListener listener);
    void ClearAllListener();

private:
    static void RegisterListener(ListenerTable& table, int eventID, EventListener listener);
    void PostEvent(ListenerTable& table, int eventID, const EventParam& param);
    static void RemoveListener(ListenerTable& table, int eventID, EventListener listener);

    ListenerTable _earlyListeners;
    ListenerTable _lateListeners;
    ListenerTable _normalListeners;
    // Snapshots of the lists being dispatched, stacked for posts made from inside a listener; reused so
    // a post allocates nothing once warmed up.
    std::vector<EventListener> snapshots_;
};

// The calls components make; the component itself is not used.
namespace EventDispatcherExtension {
void RegisterListener(engine::Component& component, int eventID, EventListener listener,
                      DispatcherType eventType = DispatcherType::Normal);
void PostEvent(engine::Component& component, int eventID, const EventParam& param);
void PostEvent(engine::Component& component, int eventID);

// One handler of a component's set, all of kind Normal.
struct Subscription {
    int eventID;
    EventListener listener;
};
// Registers the whole set, or removes it; removing does nothing once the bus is gone (the app is quitting).
void Subscribe(engine::Component& component, std::span<const Subscription> set, bool add);
}  // namespace EventDispatcherExtension

}  // namespace game
