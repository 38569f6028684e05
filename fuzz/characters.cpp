// The character table (data/characters.json): skins, hit points and damage by years.

#include "fuzz/table.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::FuzzTable(data, size, &game::DataManager::data_ListCharacter_Default,
                    &game::DataManager::dataCharacters, &game::ListDataCharacter::dataCharacters);
    return 0;
}
