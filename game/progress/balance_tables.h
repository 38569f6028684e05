#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "game/progress/data_tables.h"

namespace game {

// Readers of the three balance tables (assets/data/*.json), with the limits that keep the game finite.
// Every member of every row is required; unknown members are ignored. A table is taken whole or refused
// whole, since half a table would shift every row after the gap. The limits stand well above the shipped
// tables (11 characters with hp up to 800 and dps from 20, 10 platforms, 30 upgrades):
//
//   characters.json   {"dataCharacters": [{"id", "time", "hp", "dps"}, …]}
//                     1 to kMaxCharacterRows rows; time 0 to kMaxYears and rising (the skin look-up takes
//                     the highest row the years reach); hp and dps whole, 1 to kMaxHp / kMaxDps; and the
//                     largest hp over the smallest dps at most kMaxFightBlows, so that every boss fight
//                     (one blow a second each) ends within that many blows.
//   multipliers.json  {"dataMultipliers": [{"id", "multiplier", "time"}, …]}
//                     1 to kMaxMultiplierRows rows; multiplier 0 to kMaxMultiplier; time as above.
//   upgrades.json     {"dataUpgrades": [{"year", "income", "cost"}, …]}
//                     1 to kMaxUpgradeRows rows; year 1 to kMaxYears; income 0 to kMaxIncome; cost 0 to
//                     kMaxCost.
//
// `id` is an integer from 0 to the row count; the game goes by a row's position, not its id.
inline constexpr int kMaxCharacterRows = 32;
inline constexpr std::size_t kMaxMultiplierRows = 32;
inline constexpr std::size_t kMaxUpgradeRows = 200;
inline constexpr int kMaxYears = 1000000;
inline constexpr int kMaxHp = 100000;
inline constexpr int kMaxDps = 100000;
inline constexpr int kMaxFightBlows = 300;
inline constexpr float kMaxMultiplier = 100.0f;
inline constexpr float kMaxIncome = 1000.0f;
inline constexpr float kMaxCost = 1e9f;

// Each fills `rows` and returns an empty text when the table can be used; otherwise leaves `rows` as they
// were and returns the one fault as "<source>: <member path>: <what is wrong>". Never throw.
std::string ParseCharacterTable(std::string_view text, std::string_view source,
                                std::vector<DataCharacter>& rows);
std::string ParseMultiplierTable(std::string_view text, std::string_view source,
                                 std::vector<DataMultiplier>& rows);
std::string ParseUpgradeTable(std::string_view text, std::string_view source, std::vector<DataUpgrade>& rows);

}  // namespace game
