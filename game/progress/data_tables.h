#pragma once

#include <tuple>
#include <vector>

#include "engine/storage/json_record.h"

namespace game {

// Rows of the three balance tables and the shapes of their JSON texts. Row i of the upgrade table serves
// level i of both upgrades, row i of the character table is skin i, row i of the multiplier table is
// platform i.

struct DataUpgrade {
    int year = 0;
    float income = 0.0f;
    float cost = 0.0f;

    static constexpr auto Fields() {
        return std::tuple{engine::Field{"year", &DataUpgrade::year},
                          engine::Field{"income", &DataUpgrade::income},
                          engine::Field{"cost", &DataUpgrade::cost}};
    }
};

struct DataCharacter {
    int id = 0;
    float time = 0.0f;
    int hp = 0;
    int dps = 0;

    static constexpr auto Fields() {
        return std::tuple{engine::Field{"id", &DataCharacter::id},
                          engine::Field{"time", &DataCharacter::time},
                          engine::Field{"hp", &DataCharacter::hp}, engine::Field{"dps", &DataCharacter::dps}};
    }
};

struct DataMultiplier {
    int id = 0;
    float multiplier = 0.0f;
    float time = 0.0f;

    static constexpr auto Fields() {
        return std::tuple{engine::Field{"id", &DataMultiplier::id},
                          engine::Field{"multiplier", &DataMultiplier::multiplier},
                          engine::Field{"time", &DataMultiplier::time}};
    }
};

struct ListDataUpgrade {
    std::vector<DataUpgrade> dataUpgrades;
    static constexpr auto Fields() {
        return std::tuple{engine::Field{"dataUpgrades", &ListDataUpgrade::dataUpgrades}};
    }
};

struct ListDataCharacter {
    std::vector<DataCharacter> dataCharacters;
    static constexpr auto Fields() {
        return std::tuple{engine::Field{"dataCharacters", &ListDataCharacter::dataCharacters}};
    }
};

struct ListDataMultiplier {
    std::vector<DataMultiplier> dataMultipliers;
    static constexpr auto Fields() {
        return std::tuple{engine::Field{"dataMultipliers", &ListDataMultiplier::dataMultipliers}};
    }
};

// The highest row whose `time` the years reach, compared as floats; row 0 when none does (or the table is
// empty). Used for the skin of a number of years and for the platform it reaches.
template <class Row>
int RowForYears(const std::vector<Row>& rows, float years) {
    for (int i = static_cast<int>(rows.size()) - 1; i >= 0; --i) {
        if (rows[static_cast<std::size_t>(i)].time <= years) return i;
    }
    return 0;
}

}  // namespace game
