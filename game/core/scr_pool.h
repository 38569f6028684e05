#pragma once

#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "game/core/pool_entry.h"

namespace game {

// Class-wide pool of scene objects keyed by the template they were copied from. A copy is free while it
// is inactive; it is given back by deactivating it. Entries outlive scene loads until Flush.
class SCR_Pool : public engine::Component {
public:
    static inline std::vector<PoolEntry> entries;

    static engine::GameObject* GetFreeObject(engine::GameObject* prefab);
    static engine::GameObject* GetFreeObjectFromEntry(PoolEntry& entry, engine::GameObject* prefab);
    static std::vector<engine::Ref<engine::GameObject>>& GetObjectList(engine::GameObject* prefab);
    static void DeactivateAllObject();
    static void Flush();

private:
    static PoolEntry& EntryFor(engine::GameObject* prefab);
};

}  // namespace game
