#pragma once

#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/object.h"
#include "engine/core/transform.h"
#include "game/lib/ready_queue.h"

namespace game {

// Keeps switched-off copies of template objects ready under its own object, hands them out on request
// and takes them back. One per scene; every operation is class-wide and works on instance().
class ObjectPool final : public engine::Component {
public:
    enum class StartupPoolMode { Awake = 0, Start = 1, CallManually = 2 };
    struct StartupPool {
        int size = 0;
        engine::GameObject* prefab = nullptr;
    };
    using List = std::vector<engine::GameObject*>;

    ObjectPool() = default;
    ObjectPool(const ObjectPool&) = delete;
    ObjectPool& operator=(const ObjectPool&) = delete;

    // The scene's pool, made on an object of its own when the scene has none.
    static ObjectPool& instance();

    StartupPoolMode startupPoolMode = StartupPoolMode::Awake;
    std::vector<StartupPool> startupPools;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    static void CreateStartupPools();
    static void CreatePool(engine::GameObject& prefab, int initialPoolSize);

    static engine::GameObject& Spawn(const engine::GameObject& prefab, engine::Transform* parent,
                                     const glm::vec3& position, const glm::quat& rotation);
    static engine::GameObject& Spawn(const engine::GameObject& prefab, engine::Transform* parent,
                                     const glm::vec3& position) {
        return Spawn(prefab, parent, position, kIdentity);
    }
    static engine::GameObject& Spawn(const engine::GameObject& prefab, const glm::vec3& position,
                                     const glm::quat& rotation) {
        return Spawn(prefab, nullptr, position, rotation);
    }
    static engine::GameObject& Spawn(const engine::GameObject& prefab, engine::Transform* parent) {
        return Spawn(prefab, parent, glm::vec3(0.0f), kIdentity);
    }
    static engine::GameObject& Spawn(const engine::GameObject& prefab, const glm::vec3& position) {
        return Spawn(prefab, nullptr, position, kIdentity);
    }
    static engine::GameObject& Spawn(const engine::GameObject& prefab) {
        return Spawn(prefab, nullptr, glm::vec3(0.0f), kIdentity);
    }

    // An untracked copy is destroyed rather than kept.
    static void Recycle(engine::GameObject& copy);
    static void Recycle(engine::GameObject& copy, const engine::GameObject& prefab);
    static void RecycleAll(const engine::GameObject& prefab);
    static void RecycleAll();

    static bool IsSpawned(const engine::GameObject& copy);
    static int CountPooled(const engine::GameObject& prefab);
    static int CountSpawned(const engine::GameObject& prefab);
    static int CountAllPooled();

    // Fill `list` (emptied first unless appendList) with the ready or handed-out copies of prefab.
    static List& GetPooled(const engine::GameObject& prefab, List& list, bool appendList);
    static List& GetSpawned(const engine::GameObject& prefab, List& list, bool appendList);

    // Ready copies whose names contain `name` (case-sensitive), in child order.
    static List GetPooledByName(std::string_view name);
    // 0.05 s later: destroys the matching ready copies and forgets the matching templates.
    static void RemovePooledByName(std::string name);

    // ---- the same for a component type: the operation applies to its object ----
    template <class T>
    requires std::is_base_of_v<engine::Component, T>
    static void CreatePool(T& prefab, int initialPoolSize) {
        CreatePool(prefab.gameObject(), initialPoolSize);
    }
    template <class T, class... Args>
    requires std::is_base_of_v<engine::Component, T>
    static T& Spawn(const T& prefab, Args&&... args) {
        return *Spawn(prefab.gameObject(), std::forward<Args>(args)...).template GetComponent<T>();
    }
    template <class T>
    requires std::is_base_of_v<engine::Component, T>
    static void Recycle(T& copy) { Recycle(copy.gameObject()); }
    template <class T>
    requires std::is_base_of_v<engine::Component, T>
    static void RecycleAll(const T& prefab) { RecycleAll(prefab.gameObject()); }
    template <class T>
    requires std::is_base_of_v<engine::Component, T>
    static int CountPooled(const T& prefab) { return CountPooled(prefab.gameObject()); }
    template <class T>
    requires std::is_base_of_v<engine::Component, T>
    static int CountSpawned(const T& prefab) { return CountSpawned(prefab.gameObject()); }
    template <class T>
    requires std::is_base_of_v<engine::Component, T>
    static std::vector<T*>& GetPooled(const T& prefab, std::vector<T*>& list, bool appendList) {
        List objects;
        return ComponentsOf(GetPooled(prefab.gameObject(), objects, false), list, appendList);
    }
    template <class T>
    requires std::is_base_of_v<engine::Component, T>
    static std::vector<T*>& GetSpawned(const T& prefab, std::vector<T*>& list, bool appendList) {
        List objects;
        return ComponentsOf(GetSpawned(prefab.gameObject(), objects, false), list, appendList);
    }

private:
    static constexpr glm::quat kIdentity{1.0f, 0.0f, 0.0f, 0.0f};

    template <class T>
    static std::vector<T*>& ComponentsOf(const List& objects, std::vector<T*>& list, bool appendList) {
        if (!appendList) list.clear();
        for (engine::GameObject* object : objects) list.push_back(object->GetComponent<T>());
        return list;
    }
    static engine::Routine RemoveByNameAfterDelay(ObjectPool& pool, std::string name);
    void Adopt(engine::GameObject& copy);

    static inline engine::Ref<ObjectPool> instance_;
    static inline List tempList;
    // Ready copies leave from the front and come back at the end, so the oldest is reused first.
    using Spawned = std::unordered_map<engine::GameObject*, const engine::GameObject*>;
    std::unordered_map<const engine::GameObject*, ReadyQueue<engine::Ref<engine::GameObject>>> pooledObjects;
    Spawned spawnedObjects;
    // Entries of spawnedObjects taken out on recycling, reused for the next copies handed out.
    std::vector<Spawned::node_type> spareSpawnedNodes;
    bool startupPoolsCreated = false;
};

// The pool's operations as calls on the template or copy itself, for objects and component types alike.
struct ObjectPoolExtensions {
    template <class P>
    using ListOf = std::vector<std::remove_const_t<P>*>;

    template <class P>
    static void CreatePool(P& prefab, int size = 0) {
        ObjectPool::CreatePool(prefab, size);
    }
    template <class P, class... Args>
    static decltype(auto) Spawn(const P& prefab, Args&&... args) {
        return ObjectPool::Spawn(prefab, std::forward<Args>(args)...);
    }
    template <class P>
    static void Recycle(P& copy) {
        ObjectPool::Recycle(copy);
    }
    template <class P>
    static void RecycleAll(const P& prefab) {
        ObjectPool::RecycleAll(prefab);
    }
    template <class P>
    static int CountPooled(const P& prefab) {
        return ObjectPool::CountPooled(prefab);
    }
    template <class P>
    static int CountSpawned(const P& prefab) {
        return ObjectPool::CountSpawned(prefab);
    }
    template <class P, class L>
    static L& GetPooled(const P& prefab, L& list, bool appendList = false) {
        return ObjectPool::GetPooled(prefab, list, appendList);
    }
    template <class P>
    static ListOf<P> GetPooled(const P& prefab) {
        ListOf<P> list;
        return ObjectPool::GetPooled(prefab, list, false);
    }
    template <class P, class L>
    static L& GetSpawned(const P& prefab, L& list, bool appendList = false) {
        return ObjectPool::GetSpawned(prefab, list, appendList);
    }
    template <class P>
    static ListOf<P> GetSpawned(const P& prefab) {
        ListOf<P> list;
        return ObjectPool::GetSpawned(prefab, list, false);
    }
};

}  // namespace game
