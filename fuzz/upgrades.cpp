// The upgrade table (data/upgrades.json): years, income and cost per upgrade level.

#include "fuzz/table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzTable(data, size, &game::DataManager::data_ListUpgrade_Default,
                    &game::DataManager::dataUpgrades, &game::ListDataUpgrade::dataUpgrades);
    return 0;
}
