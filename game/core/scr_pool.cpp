/*
 * Reuses copies of template objects instead of creating one per request. A copy is free when it is
 * inactive, so callers return it by switching it off; no separate release call exists.
 */
#include "game/core/scr_pool.h"

#include "engine/core/debug.h"

namespace game {

PoolEntry& SCR_Pool::EntryFor(engine::GameObject* prefab) {
    // Identity of the template object, not its name: a reloaded scene's template starts a new entry.
    for (PoolEntry& entry : entries) {
        if (entry.prefab.Get() == prefab) return entry;
    }
    return entries.emplace_back(prefab);
}

engine::GameObject* SCR_Pool::GetFreeObject(engine::GameObject* prefab) {
    if (prefab == nullptr) {
        engine::Debug::LogError("SCR_Pool.GetFreeObject: no template given");
        return nullptr;
    }
    return GetFreeObjectFromEntry(EntryFor(prefab), prefab);
}

engine::GameObject* SCR_Pool::GetFreeObjectFromEntry(PoolEntry& entry, engine::GameObject* prefab) {
    if (prefab == nullptr) {
        engine::Debug::LogError("SCR_Pool.GetFreeObjectFromEntry: no template given");
        return nullptr;
    }
    engine::GameObject* found = nullptr;
    for (const auto& pooled : entry.list) {
        // References to destroyed copies are passed over but stay in the list.
        if (pooled && !pooled->activeSelf()) {
            found = pooled.Get();
            break;
        }
    }
    if (found == nullptr) {
        // Only a new copy gets the template's position and rotation; a reused one keeps its last,
        // so callers have to place it themselves.
        found = &engine::Instantiate(*prefab, prefab->transform().position(), prefab->transform().rotation());
        entry.list.emplace_back(found);
    }
    found->SetActive(true);
    return found;
}

std::vector<engine::Ref<engine::GameObject>>& SCR_Pool::GetObjectList(engine::GameObject* prefab) {
    // Asking about an unknown template creates its empty entry.
    return EntryFor(prefab).list;
}

void SCR_Pool::DeactivateAllObject() {
    for (PoolEntry& entry : entries) {
        for (const auto& pooled : entry.list) {
            if (!pooled) continue;  // destroyed with an earlier scene
            // Detached first, keeping its world placement, so the copy no longer depends on its
            // parent.
            pooled->transform().SetParent(nullptr, true);
            pooled->SetActive(false);
        }
    }
}

void SCR_Pool::Flush() {
    // Forgets the copies without switching them off; later requests build new entries.
    entries.clear();
}

}  // namespace game
