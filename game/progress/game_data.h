#pragma once

#include <string>
#include <tuple>

#include "engine/storage/json_record.h"

namespace game {

// Every int of the record counts something and stays within 0..kCounterMax: far enough below the int
// limit that a counter plus one for display, or the sum of two counters, cannot overflow.
inline constexpr int kCounterMax = 1'000'000'000;

// `counter` + `amount` held within 0..kCounterMax, so adding to a counter never wraps.
constexpr int SaturatingAdd(int counter, long long amount) {
    const long long room = static_cast<long long>(kCounterMax) - counter;
    if (amount >= room) return kCounterMax;
    if (amount <= -static_cast<long long>(counter)) return 0;
    return static_cast<int>(counter + amount);
}

// The player's progress as one plain record. The member initialisers are the values of a new record,
// and the declaration order is the key order of the stored text.
struct GameData {
    int currentLevel = 0;
    int currentCoin = 0;
    bool sound = true;
    bool music = true;
    bool removeAds = false;
    int timePlay = 0;
    int loopLevel = 0;
    int countFullAds = 0;
    int countRewardAds = 0;
    int session = 1;
    std::string lastActiveTime;
    int currentUpgradeTime = 0;
    int currentUpgradeIncome = 0;

    static constexpr auto Fields() {
        return std::tuple{
            engine::Field{"currentLevel", &GameData::currentLevel},
            engine::Field{"currentCoin", &GameData::currentCoin},
            engine::Field{"sound", &GameData::sound},
            engine::Field{"music", &GameData::music},
            engine::Field{"removeAds", &GameData::removeAds},
            engine::Field{"timePlay", &GameData::timePlay},
            engine::Field{"loopLevel", &GameData::loopLevel},
            engine::Field{"countFullAds", &GameData::countFullAds},
            engine::Field{"countRewardAds", &GameData::countRewardAds},
            engine::Field{"session", &GameData::session},
            engine::Field{"lastActiveTime", &GameData::lastActiveTime},
            engine::Field{"currentUpgradeTime", &GameData::currentUpgradeTime},
            engine::Field{"currentUpgradeIncome", &GameData::currentUpgradeIncome},
        };
    }
};

}  // namespace game
