#pragma once

#include <any>

namespace game {

using EventParam = std::any;

// A handler bound to an object. Two listeners are equal when they call the same handler on the same
// object: each handler gets its own trampoline, so comparing the pair is enough.
struct EventListener {
    void* target = nullptr;
    void (*call)(void* target, const EventParam& param) = nullptr;

    // EventListener::Of<&CharacterController::OnLoadSkin>(this)
    template <auto Handler, class T>
    static EventListener Of(T* target) {
        return {target,
                [](void* object, const EventParam& param) { (static_cast<T*>(object)->*Handler)(param); }};
    }

    void operator()(const EventParam& param) const { call(target, param); }
    bool operator==(const EventListener&) const = default;
};

}  // namespace game
