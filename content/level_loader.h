#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/progress/balance_tables.h"
#include "game/run/gate_types.h"
#include "game/run/track_geometry.h"

namespace content {

// The level files, assets/levels/level_NN.json (NN = 01 … 20). One file is one JSON object; lengths and
// positions are in world units along the track, x across it (the lane is ±kLaneHalfWidth, +x to the
// right of a hero running along +z; game/run/track_geometry.h has the track's measures):
//
//   {
//     "length": 60.0,                      the track's length, above 0, at most kMaxTrackLength
//     "end": {"z": 58.0},                  the end point ("PointEnd"), 0 < z <= length
//     "gates": [                           1 to kMaxGates
//       {"operation": "Plus",              Plus | Minus | Multiply | Divide
//        "value": 100,                     whole number, 0 to kMaxGateValue, in the unit below
//        "unit": "Year",                   Year | Month (months count as whole years: 18 months = 1)
//        "motion": "Static",               Static | Motion (slides between x = ±kGateSlideLimit)
//        "x": -0.65, "z": 12.0}            inside the lane, 0 <= z < end.z
//     ],
//     "enemies": [                         0 to kMaxEnemyGroups
//       {"x": 0.0, "z": 17.0, "rows": 2}   1 to kMaxEnemyRows rows kEnemyRowSpacing apart from z on, two
//                                          enemies each
//     ],
//     "itemX3": {"x": 0.65, "z": 30.0},    optional: the companion item
//     "boss": {"fighterID": 5}             on levels 10 and 20 only, and there required: a row of the
//   }                                      character table
//
// Every member above is required unless marked optional; unknown members are ignored, so designers can
// keep notes in the file. The limits keep every run finite and its memory small, several times above the
// shipped levels (at most 165 long, 25 gates, 7 enemy groups of 3 rows, values up to 400): a track of 500
// takes the hero under two minutes, and 50 groups of 8 rows are 800 enemies.
inline constexpr float kMaxTrackLength = 500.0f;
inline constexpr std::size_t kMaxGates = 100;
inline constexpr int kMaxGateValue = 10000;
inline constexpr std::size_t kMaxEnemyGroups = 50;
inline constexpr int kMaxEnemyRows = 8;

// A gate's settings as its ItemController takes them; `totalTime` is still in `typeTimeUnit`.
struct LevelGate {
    game::TypeCalculate typeCalculate = game::TypeCalculate::Plus;
    int totalTime = 0;
    game::TypeTimeUnit typeTimeUnit = game::TypeTimeUnit::Year;
    game::TypeMotion typeMotion = game::TypeMotion::Static;
    float x = 0.0f;
    float z = 0.0f;
};

struct LevelEnemyGroup {
    float x = 0.0f;
    float z = 0.0f;
    int rows = 1;
};

struct LevelItem {
    float x = 0.0f;
    float z = 0.0f;
};

struct LevelData {
    int number = 0;
    float length = 0.0f;
    float endZ = 0.0f;
    std::vector<LevelGate> gates;
    std::vector<LevelEnemyGroup> enemies;
    std::optional<LevelItem> itemX3;
    std::optional<int> bossFighterID;
};

struct LevelParse {
    std::optional<LevelData> level;
    // Empty when the level was read; else "<source>: <field>: <what was wrong>".
    std::string error;
};

inline constexpr int kLevelCount = 20;
// Every x in a level file must lie inside the lane.
using game::kLaneHalfWidth;

// "levels/level_07.json": relative to the assets folder, for AssetPaths::Resolve.
std::filesystem::path LevelFileName(int number);
bool IsBossLevel(int number);

// Never throws; `source` names the file in the error. A boss's fighterID must be below `characterCount`,
// the rows of the character table in use (by default only its cap, for a level read on its own).
LevelParse ParseLevel(std::string_view text, int number, std::string_view source,
                      int characterCount = game::kMaxCharacterRows);
// Reads level `number` through LoadContentFile: an override that cannot be used is reported and the
// built-in file is read instead. Nothing when the built-in file fails too (reported as fatal).
std::optional<LevelData> LoadLevelFile(int number, int characterCount);

}  // namespace content
