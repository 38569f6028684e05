/*
 * Reuses copies of template objects instead of making and destroying them each time. CreatePool
 * registers a template and fills its list with switched-off copies; Spawn takes one from the list,
 * or makes one when it is empty, and records which template it came from; Recycle uses that record
 * to put it back. Templates without a pool still work, but their copies are unrecorded and
 * Recycle(copy) destroys them. The static calls share one pool object, which instance() finds or
 * creates.
 */
#include "game/lib/object_pool.h"

#include <spdlog/spdlog.h>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace game {

namespace {

// Places a copy where the caller wants it, as a freshly made object would be.
void PlaceAndSwitchOn(engine::GameObject& copy, engine::Transform* parent, const glm::vec3& position,
                      const glm::quat& rotation) {
    engine::Transform& transform = copy.transform();
    // The parent comes first because the values below are local to it. The scale is set to 1, so a
    // template's own scale is not kept.
    transform.SetParent(parent, false);
    transform.SetLocalPosition(position);
    transform.SetLocalRotation(rotation);
    transform.SetLocalScale(glm::vec3(1.0f));
    // Switched on last, so whatever activation triggers already sees the final place.
    copy.SetActive(true);
}

ObjectPool* FindInActiveScene() {
    const engine::Scene& scene = engine::Engine::Current().activeScene();
    for (size_t i = 0; i < scene.rootCount(); ++i) {
        if (auto* pool = scene.GetRoot(i).GetComponentInChildren<ObjectPool>(true)) return pool;
    }
    return nullptr;
}

}  // namespace

ObjectPool& ObjectPool::instance() {
    // A pool placed in the active scene is preferred, so its settings are used even if it is asked
    // for before its Awake.
    if (!instance_) instance_ = FindInActiveScene();
    if (!instance_) {
        engine::GameObject& object = engine::GameObject::Create("ObjectPool");
        object.transform().SetLocalPosition(glm::vec3(0.0f));
        object.transform().SetLocalRotation(kIdentity);
        object.transform().SetLocalScale(glm::vec3(1.0f));
        instance_ = &object.AddComponent<ObjectPool>();
    }
    return *instance_;
}

void ObjectPool::Awake() {
    instance_ = this;
    if (startupPoolMode == StartupPoolMode::Awake) CreateStartupPools();
}

void ObjectPool::Start() {
    if (startupPoolMode == StartupPoolMode::Start) CreateStartupPools();
}

void ObjectPool::OnDestroy() {
    // Another pool may have taken over in its Awake; destroying the older one must not clear that
    // reference.
    if (instance_ == this) instance_.Reset();
}

void ObjectPool::CreateStartupPools() {
    ObjectPool& pool = instance();
    if (pool.startupPoolsCreated) return;
    // Set once per pool, so calling this by hand before Start turns the automatic call into a
    // no-op.
    pool.startupPoolsCreated = true;
    for (const StartupPool& entry : pool.startupPools) {
        if (entry.prefab != nullptr) CreatePool(*entry.prefab, entry.size);
    }
}

void ObjectPool::CreatePool(engine::GameObject& prefab, int initialPoolSize) {
    ObjectPool& pool = instance();
    // A template gets one pool; a second call does not enlarge it.
    if (pool.pooledObjects.contains(&prefab)) return;
    // The entry is made before the size check, so a size of 0 still registers the template and its
    // spawned copies are recorded for reuse.
    auto& list = pool.pooledObjects[&prefab];
    if (initialPoolSize <= 0) return;
    // Copying a switched-off template makes switched-off copies, which then never run a frame.
    const bool wasActive = prefab.activeSelf();
    prefab.SetActive(false);
    while (static_cast<int>(list.size()) < initialPoolSize) {
        list.push_back(&engine::Instantiate(prefab, &pool.transform()));
    }
    prefab.SetActive(wasActive);
}

engine::GameObject& ObjectPool::Spawn(const engine::GameObject& prefab, engine::Transform* parent,
                                      const glm::vec3& position, const glm::quat& rotation) {
    ObjectPool& pool = instance();
    auto found = pool.pooledObjects.find(&prefab);
    if (found == pool.pooledObjects.end()) {
        engine::GameObject& copy = engine::Instantiate(prefab);
        PlaceAndSwitchOn(copy, parent, position, rotation);
        return copy;
    }
    auto& list = found->second;
    engine::GameObject* copy = nullptr;
    // Loops because several entries in a row may be empty. Taking from the front reuses the copy
    // that has waited longest.
    while (copy == nullptr && !list.empty()) {
        copy = list.pop_front().Get();  // empty when someone destroyed the copy meanwhile
    }
    if (copy == nullptr) copy = &engine::Instantiate(prefab);
    PlaceAndSwitchOn(*copy, parent, position, rotation);
    if (pool.spareSpawnedNodes.empty()) {
        pool.spawnedObjects.emplace(copy, &prefab);
    } else {
        // Reusing a map node kept by Recycle saves an allocation per spawn. A key can be changed
        // only while its node is outside the map.
        Spawned::node_type entry = std::move(pool.spareSpawnedNodes.back());
        pool.spareSpawnedNodes.pop_back();
        entry.key() = copy;
        entry.mapped() = &prefab;
        pool.spawnedObjects.insert(std::move(entry));
    }
    return *copy;
}

void ObjectPool::Adopt(engine::GameObject& copy) {
    copy.transform().SetParent(&transform(), true);
}

void ObjectPool::Recycle(engine::GameObject& copy) {
    ObjectPool& pool = instance();
    auto found = pool.spawnedObjects.find(&copy);
    if (found != pool.spawnedObjects.end()) {
        // The record is erased inside this call, but the argument refers to the template itself,
        // so it stays valid.
        Recycle(copy, *found->second);
        return;
    }
    pool.Adopt(copy);
    engine::Destroy(copy);
}

void ObjectPool::Recycle(engine::GameObject& copy, const engine::GameObject& prefab) {
    ObjectPool& pool = instance();
    auto found = pool.pooledObjects.find(&prefab);
    // Each spawn must be matched by one call at most: nothing here checks for a repeat, and a copy
    // listed twice would be handed to two callers. Without a pool for `prefab` the copy is only
    // parked and switched off.
    if (found != pool.pooledObjects.end()) found->second.push_back(&copy);
    // extract unlinks the entry without freeing its node, which Spawn can then fill again. For an
    // unrecorded copy the node is empty and nothing is kept.
    if (Spawned::node_type entry = pool.spawnedObjects.extract(&copy)) {
        pool.spareSpawnedNodes.push_back(std::move(entry));
    }
    pool.Adopt(copy);
    copy.SetActive(false);
}

void ObjectPool::RecycleAll(const engine::GameObject& prefab) {
    for (const auto& [copy, source] : instance().spawnedObjects) {
        // Copies are collected first because Recycle removes entries from the map being walked.
        // The list is shared between calls, so it is emptied again at the end.
        if (source == &prefab) tempList.push_back(copy);
    }
    for (engine::GameObject* copy : tempList) Recycle(*copy);
    tempList.clear();
}

void ObjectPool::RecycleAll() {
    for (const auto& entry : instance().spawnedObjects) tempList.push_back(entry.first);
    for (engine::GameObject* copy : tempList) Recycle(*copy);
    tempList.clear();
}

bool ObjectPool::IsSpawned(const engine::GameObject& copy) {
    // The cast only matches the map's key type; the copy is not changed.
    return instance().spawnedObjects.contains(const_cast<engine::GameObject*>(&copy));
}

int ObjectPool::CountPooled(const engine::GameObject& prefab) {
    const ObjectPool& pool = instance();
    auto found = pool.pooledObjects.find(&prefab);
    // Copies destroyed while waiting still count here until Spawn drops them; GetPooled skips
    // them, so it may return fewer.
    return found == pool.pooledObjects.end() ? 0 : static_cast<int>(found->second.size());
}

int ObjectPool::CountSpawned(const engine::GameObject& prefab) {
    int count = 0;
    for (const auto& entry : instance().spawnedObjects) count += entry.second == &prefab ? 1 : 0;
    return count;
}

int ObjectPool::CountAllPooled() {
    int count = 0;
    for (const auto& entry : instance().pooledObjects) count += static_cast<int>(entry.second.size());
    return count;
}

ObjectPool::List& ObjectPool::GetPooled(const engine::GameObject& prefab, List& list, bool appendList) {
    // Cleared before the lookup, so a template without a pool gives an empty list rather than old
    // contents.
    if (!appendList) list.clear();
    const ObjectPool& pool = instance();
    auto found = pool.pooledObjects.find(&prefab);
    if (found == pool.pooledObjects.end()) return list;
    const auto& ready = found->second;
    for (size_t i = 0; i < ready.size(); ++i) {
        if (ready[i]) list.push_back(ready[i].Get());
    }
    return list;
}

ObjectPool::List& ObjectPool::GetSpawned(const engine::GameObject& prefab, List& list, bool appendList) {
    if (!appendList) list.clear();
    for (const auto& [copy, source] : instance().spawnedObjects) {
        if (source == &prefab) list.push_back(copy);
    }
    return list;
}

ObjectPool::List ObjectPool::GetPooledByName(std::string_view name) {
    const engine::Transform& root = instance().transform();
    List found;
    // Searches the pool's direct children, not its lists, by part of the name: "Coin" also finds
    // "BigCoin".
    for (size_t i = 0; i < root.childCount(); ++i) {
        engine::GameObject& child = root.GetChild(i)->gameObject();
        if (child.name().find(name) != std::string::npos) found.push_back(&child);
    }
    return found;
}

void ObjectPool::RemovePooledByName(std::string name) {
    ObjectPool& pool = instance();
    // The name is taken by value because the coroutine goes on after this call returns.
    pool.StartCoroutine(RemoveByNameAfterDelay(pool, std::move(name)));
}

engine::Routine ObjectPool::RemoveByNameAfterDelay(ObjectPool& pool, std::string name) {
    co_await engine::WaitForSeconds(0.05f);
    // Looked up after the wait, so copies recycled in the meantime are included.
    const List copies = GetPooledByName(name);
    for (engine::GameObject* copy : copies) {
        // Detached first, so the copy has left the pool's children whenever its destruction takes
        // effect.
        copy->transform().SetParent(nullptr, true);
        engine::Destroy(*copy);
    }
    int templates = 0;
    for (auto entry = pool.pooledObjects.begin(); entry != pool.pooledObjects.end();) {
        // Here the template's own name is compared, so a template must exist as long as it has a
        // pool. Once its entry is gone, Spawn makes unrecorded copies of it.
        if (entry->first->name().find(name) != std::string::npos) {
            entry = pool.pooledObjects.erase(entry);
            ++templates;
        } else {
            ++entry;
        }
    }
    spdlog::info("--RemovePooledByName '{}' realObj: {}   poolObj: {}", name, copies.size(), templates);
}

}  // namespace game
