#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "game/run/gate_types.h"

namespace content {

// The level files, assets/levels/level_NN.json (NN = 01 … 20). One file is one JSON object; lengths and
// positions are in world units along the track, x across it (the lane is -1.3 … 1.3, +x to the right
// of a hero running along +z):
//
//   {
//     "length": 60.0,                      the track's length, > 0
//     "end": {"z": 58.0},                  the end point ("PointEnd"), 0 < z <= length
//     "gates": [                           at least one
//       {"operation": "Plus",              Plus | Minus | Multiply | Divide
//        "value": 100,                     whole number >= 0, in the unit below
//        "unit": "Year",                   Year | Month (months count as whole years: 18 months = 1)
//        "motion": "Static",               Static | Motion (slides between x = -0.75 and 0.75)
//        "x": -0.65, "z": 12.0}            inside the lane, 0 <= z < end.z
//     ],
//     "enemies": [                         may be empty
//       {"x": 0.0, "z": 17.0, "rows": 2}   `rows` rows 1 unit apart from z on, two enemies each
//     ],
//     "itemX3": {"x": 0.65, "z": 30.0},    optional: the companion item
//     "boss": {"fighterID": 5}             on levels 10 and 20 only, and there required
//   }
//
// Unknown members are ignored, so designers can keep notes in the file.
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
inline constexpr float kLaneHalfWidth = 1.3f;
inline constexpr float kEnemyRowSpacing = 1.0f;
inline constexpr float kEnemyPairHalfGap = 0.3f;

// "levels/level_07.json": relative to the assets folder, for AssetPaths::Resolve.
std::filesystem::path LevelFileName(int number);
bool IsBossLevel(int number);

// Never throws; `source` names the file in the error.
LevelParse ParseLevel(std::string_view text, int number, std::string_view source);
// Reads level `number` through AssetPaths (so --assets overrides it); on any fault logs the error and
// returns nothing.
std::optional<LevelData> LoadLevelFile(int number);

}  // namespace content
