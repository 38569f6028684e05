// The multiplier table (data/multipliers.json): the end platforms and the years each needs.

#include "fuzz/table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzTable(data, size, &game::DataManager::data_ListMultilier_Default,
                    &game::DataManager::dataMultiplier, &game::ListDataMultiplier::dataMultipliers);
    return 0;
}
