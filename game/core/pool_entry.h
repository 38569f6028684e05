#pragma once

#include <vector>

#include "engine/core/game_object.h"
#include "engine/core/object.h"

namespace game {

// The copies made of one template, in creation order.
struct PoolEntry {
    engine::Ref<engine::GameObject> prefab;
    std::vector<engine::Ref<engine::GameObject>> list;

    explicit PoolEntry(engine::GameObject* pfb) : prefab(pfb) {}
};

}  // namespace game
