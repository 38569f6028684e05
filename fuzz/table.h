#pragma once

// One balance table from the fuzzer's bytes, the other two left empty, read by DataManager::LoadData as the
// game's start does, then looked up the way the run does.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "fuzz/game_support.h"
#include "game/progress/data_manager.h"

namespace fuzz {

template <class List, class Row>
void FuzzTable(const std::uint8_t* data, std::size_t size, std::string game::DataManager::*text,
               std::vector<Row> game::DataManager::*rows, std::vector<Row> List::*listRows) {
    GameEngine();
    engine::GameObject& holder = engine::GameObject::Create("DataManager");
    game::DataManager& manager = holder.AddComponent<game::DataManager>();
    manager.*text = std::string(Text(data, size));
    manager.LoadData();

    List list;
    list.*listRows = manager.*rows;
    CheckRoundTrip(list);
    for (const int years : {-1, 0, 1, 299, 300, 2100, 1 << 30}) {
        manager.SkinForYears(years);
        manager.PlatformForYears(years);
    }
    engine::DestroyImmediate(holder);
}

}  // namespace fuzz
