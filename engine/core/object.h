#pragma once

#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

// Liveness is tracked by generation-checked slots rather than shared counters: copying a reference
// costs two integers, and a stale reference is detected by a generation mismatch instead of being
// dereferenced. Slots are reused through a free list, so steady state allocates nothing.
class ObjectSlots {
public:
    static uint32_t Acquire(uint32_t& generation);
    static void Release(uint32_t slot);
    static bool IsAlive(uint32_t slot, uint32_t generation) {
        return slot < generations_.size() && generations_[slot] == generation;
    }

private:
    // Inline statics, so that the liveness check of every Ref compiles to two loads and a compare.
    static inline std::vector<uint32_t> generations_;
    static inline std::vector<uint32_t> freeSlots_;
};

// Base of everything the engine can destroy. A copy is a new object with an identity of its own.
class Object {
public:
    Object() : slot_(ObjectSlots::Acquire(generation_)) {}
    Object(const Object&) : slot_(ObjectSlots::Acquire(generation_)) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() { ObjectSlots::Release(slot_); }

    uint32_t InstanceSlot() const { return slot_; }
    uint32_t InstanceGeneration() const { return generation_; }

private:
    uint32_t generation_ = 0;
    uint32_t slot_;
};

class RefBase;

// Collects every reference copied while a template is being copied, so that the references that
// pointed inside the template can be redirected to the copy in one pass afterwards.
class CloneContext {
public:
    CloneContext();
    ~CloneContext();
    CloneContext(const CloneContext&) = delete;
    CloneContext& operator=(const CloneContext&) = delete;

    static CloneContext* Active() { return active_; }
    void Track(RefBase* ref) { refs_.push_back(ref); }
    void Map(const Object& original, Object& copy) { pairs_.push_back({&original, &copy}); }
    // Redirects tracked references and stops tracking; references to outside objects stay as they were.
    void Remap();

private:
    struct Pair {
        const Object* original;
        Object* copy;
    };
    static inline CloneContext* active_ = nullptr;
    CloneContext* previous_;
    std::vector<RefBase*> refs_;
    std::vector<Pair> pairs_;
};

class RefBase {
public:
    RefBase() = default;
    explicit RefBase(Object* object) { Reset(object); }
    RefBase(const RefBase& other)
        : object_(other.object_), slot_(other.slot_), generation_(other.generation_) {
        if (CloneContext* context = CloneContext::Active()) context->Track(this);
    }
    RefBase& operator=(const RefBase& other) = default;

    Object* GetObject() const {
        return object_ != nullptr && ObjectSlots::IsAlive(slot_, generation_) ? object_ : nullptr;
    }
    void Reset(Object* object = nullptr) {
        object_ = object;
        slot_ = object ? object->InstanceSlot() : 0;
        generation_ = object ? object->InstanceGeneration() : 0;
    }

protected:
    Object* object_ = nullptr;
    uint32_t slot_ = 0;
    uint32_t generation_ = 0;

    friend class CloneContext;
};

// Weak reference to an engine object: reads as empty once the object is destroyed.
template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : RefBase(object) {}
    Ref(T& object) : RefBase(&object) {}
    template <class U>
    requires std::is_base_of_v<T, U> Ref(const Ref<U>& other) : RefBase(other) {}

    T* Get() const { return static_cast<T*>(GetObject()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return GetObject() != nullptr; }
    bool operator==(const Ref& other) const { return Get() == other.Get(); }
    bool operator==(const T* other) const { return Get() == other; }
};

}  // namespace engine
