#pragma once

#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "engine/core/named_operation.h"
#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Collider;
class Engine;
class GameObject;
class Transform;

// Base of every behaviour attached to a game object. Hooks run in this order: Awake (once, when the
// object is first active in a live scene), OnEnable, Start (once, before the first per-frame hook),
// FixedUpdate / Update / LateUpdate, OnDisable (when it or its object is switched off), OnDestroy (last).
class Component : public Object {
public:
    ~Component() override;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool isActiveAndEnabled() const { return running_; }

    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    // The base versions of the three frame hooks mark themselves unused, so a component only stays on
    // the engine's per-frame lists for the hooks it really overrides.
    virtual void FixedUpdate() { unusedHooks_ |= kFixedUpdate; }
    virtual void Update() { unusedHooks_ |= kUpdate; }
    virtual void LateUpdate() { unusedHooks_ |= kLateUpdate; }
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    // Timed routines. They end when stopped, when the component is destroyed or its object switched off.
    RoutineHandle StartCoroutine(Routine routine);
    void StopCoroutine(RoutineHandle handle);
    void StopAllCoroutines();

    // Delayed calls of a named operation on the scaled clock.
    virtual std::span<const NamedOperation> NamedOperations() const { return {}; }
    const NamedOperation* FindOperation(std::string_view name) const;
    bool CallByName(std::string_view name);
    void Invoke(std::string_view name, float delay);
    void CancelInvoke(std::string_view name);
    void CancelInvoke();
    bool IsInvoking(std::string_view name) const;

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

protected:
    Component() = default;
    // A copy keeps the settings of its original but none of its place in the running game.
    Component(const Component& other) : Object(other), cloneFn_(other.cloneFn_), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;

private:
    using CloneFn = std::unique_ptr<Component> (*)(const Component&);
    enum Hook : uint8_t { kFixedUpdate = 1, kUpdate = 2, kLateUpdate = 4 };

    GameObject* owner_ = nullptr;
    CloneFn cloneFn_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool running_ = false;  // OnEnable has run and OnDisable has not yet
    bool destroying_ = false;
    uint8_t unusedHooks_ = 0;
    int32_t listIndex_[4] = {-1, -1, -1, -1};  // start queue, fixed, update, late
    uint32_t routineCount_ = 0;

    friend class Engine;
    friend class GameObject;
    friend class RoutineScheduler;
};

}  // namespace engine
