/*
 * Reads a level's JSON text into a LevelData and accepts it only if every check passes.
 * LoadLevelFile supplies the text of the numbered file, ParseLevel runs the parser, and ReadLevel
 * walks the document from the track's length to its end point and then to the things placed on it.
 * The readers share one ContentReader, which carries the error, and return false at the first
 * problem, so later checks can rely on earlier ones. A level that fails part-way is dropped as a
 * whole.
 */
#include "content/level_loader.h"

#include <fmt/format.h>

#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>

#include "content/content_file.h"
#include "game/progress/content_reader.h"

namespace content {

namespace {

using Json = game::ContentReader::Json;
using game::ContentReader;

// Used as both bounds where the real limit is checked separately, so that the error can name the
// lane, the end point or the length.
constexpr float kAnyFloat = std::numeric_limits<float>::max();

// Both edges of the lane are allowed: x may equal kLaneHalfWidth or its negative.
bool InLane(ContentReader& reader, const std::string& path, float x) {
    if (std::fabs(x) > kLaneHalfWidth) {
        return reader.Fail(ContentReader::Join(path, "x"), fmt::format("{} is outside the lane (-{} to {})",
                                                                       x, kLaneHalfWidth, kLaneHalfWidth));
    }
    return true;
}

// The start is included and the end is not: with an end point of 100, z = 0 and z = 99.5 pass, but
// z = 100 fails.
bool OnTrack(ContentReader& reader, const std::string& path, float z, float endZ) {
    if (z < 0.0f || z >= endZ) {
        return reader.Fail(ContentReader::Join(path, "z"),
                           fmt::format("{} is not between 0 and the end point {}", z, endZ));
    }
    return true;
}

// A spot on the track: x inside the lane, z before the end point.
bool ReadPlace(ContentReader& reader, const Json& object, const std::string& path, float endZ, float& x,
               float& z) {
    // The && chain stops at the first failure, so z is not even read when x is bad. By then `x`
    // may already hold the refused value; callers must ignore the outputs on false.
    return reader.Number(object, path, "x", -kAnyFloat, kAnyFloat, x) && InLane(reader, path, x) &&
           reader.Number(object, path, "z", -kAnyFloat, kAnyFloat, z) && OnTrack(reader, path, z, endZ);
}

// Fills `out` piece by piece, so after a false return it may hold a mix of new and default values.
bool ReadGate(ContentReader& reader, const Json& gate, const std::string& path, float endZ, LevelGate& out) {
    if (!gate.is_object()) return reader.Fail(path, "expected an object");
    int operation = 0;
    int unit = 0;
    int motion = 0;
    // Each word becomes its position in the list, so "Multiply" is stored as 2 and cast below.
    // Reordering a list or its enumeration would still compile but give gates another meaning.
    if (!reader.Word(gate, path, "operation", {"Plus", "Minus", "Multiply", "Divide"}, operation) ||
        !reader.Integer(gate, path, "value", 0, kMaxGateValue, out.totalTime) ||
        !reader.Word(gate, path, "unit", {"Month", "Year"}, unit) ||
        !reader.Word(gate, path, "motion", {"Static", "Motion"}, motion) ||
        !ReadPlace(reader, gate, path, endZ, out.x, out.z)) {
        return false;
    }
    // The word lists are in the order of the game's enumerations.
    out.typeCalculate = static_cast<game::TypeCalculate>(operation);
    out.typeTimeUnit = static_cast<game::TypeTimeUnit>(unit);
    out.typeMotion = static_cast<game::TypeMotion>(motion);
    return true;
}

bool ReadEnemies(ContentReader& reader, const Json& group, const std::string& path, float endZ,
                 LevelEnemyGroup& out) {
    if (!group.is_object()) return reader.Fail(path, "expected an object");
    return ReadPlace(reader, group, path, endZ, out.x, out.z) &&
           reader.Integer(group, path, "rows", 1, kMaxEnemyRows, out.rows);
}

// The ID is a row of the character table: with 5 characters, 0 to 4 are valid.
bool ReadBoss(ContentReader& reader, const Json& root, int characterCount, LevelData& level) {
    const Json* boss = nullptr;
    int fighterID = 0;
    // Checked first because an empty table would make the upper bound -1, below the lower bound of
    // 0, and no ID could ever fit.
    if (characterCount < 1) return reader.Fail("boss.fighterID", "the character table has no rows");
    if (!reader.Object(root, "", "boss", boss) ||
        !reader.Integer(*boss, "boss", "fighterID", 0, characterCount - 1, fighterID)) {
        return false;
    }
    level.bossFighterID = fighterID;
    return true;
}

// The length comes first because it limits the end point, and the end point comes before the
// gates, enemies and item because it limits their z.
bool ReadLevel(ContentReader& reader, const Json& root, int number, int characterCount, LevelData& level) {
    if (!root.is_object()) return reader.Fail("(file)", "expected a JSON object");
    level.number = number;
    if (!reader.Number(root, "", "length", -kAnyFloat, kAnyFloat, level.length)) return false;
    if (level.length <= 0.0f || level.length > kMaxTrackLength) {
        return reader.Fail("length",
                           fmt::format("{} is not above 0 and at most {}", level.length, kMaxTrackLength));
    }

    const Json* end = nullptr;
    if (!reader.Object(root, "", "end", end) ||
        !reader.Number(*end, "end", "z", -kAnyFloat, kAnyFloat, level.endZ)) {
        return false;
    }
    // The end may lie exactly at the length: for a length of 200, an end of 200 passes, while 0
    // and 200.5 fail.
    if (level.endZ <= 0.0f || level.endZ > level.length) {
        return reader.Fail("end.z",
                           fmt::format("{} is not between 0 and the length {}", level.endZ, level.length));
    }

    const Json* gates = nullptr;
    if (!reader.Array(root, "", "gates", kMaxGates, gates)) return false;
    if (gates->empty()) return reader.Fail("gates", "expected at least one gate");
    // Sized up front so that each gate is read straight into its own slot, in the order of the
    // file.
    level.gates.resize(gates->size());
    for (size_t i = 0; i < gates->size(); ++i) {
        if (!ReadGate(reader, (*gates)[i], ContentReader::Element("gates", i), level.endZ, level.gates[i]))
            return false;
    }

    const Json* enemies = nullptr;
    if (!reader.Array(root, "", "enemies", kMaxEnemyGroups, enemies)) return false;
    // Unlike the gates, an empty list is accepted here and gives a level without enemy groups.
    level.enemies.resize(enemies->size());
    for (size_t i = 0; i < enemies->size(); ++i) {
        if (!ReadEnemies(reader, (*enemies)[i], ContentReader::Element("enemies", i), level.endZ,
                         level.enemies[i]))
            return false;
    }

    // The item is optional. It is read into a local first, so level.itemX3 is set only when its
    // whole position is valid.
    if (root.contains("itemX3")) {
        const Json* item = nullptr;
        LevelItem read;
        if (!reader.Object(root, "", "itemX3", item) ||
            !ReadPlace(reader, *item, "itemX3", level.endZ, read.x, read.z)) {
            return false;
        }
        level.itemX3 = read;
    }

    // A boss level must name its boss, and any other level must not: a stray "boss" is an error
    // rather than being ignored, so a misplaced entry gets noticed.
    if (IsBossLevel(number)) return ReadBoss(reader, root, characterCount, level);
    if (root.contains("boss")) return reader.Fail("boss", "only levels 10 and 20 end at a boss");
    return true;
}

}  // namespace

// The number is padded to two digits: 7 gives levels/level_07.json and 12 gives
// levels/level_12.json.
std::filesystem::path LevelFileName(int number) {
    return fmt::format("levels/level_{:02d}.json", number);
}

bool IsBossLevel(int number) {
    return number % 10 == 0;
}

// The level is built in a local and moved into the result only on success, so a caller sees either
// a complete level or the reader's error. `characterCount` matters only for boss levels.
LevelParse ParseLevel(std::string_view text, int number, std::string_view source, int characterCount) {
    LevelParse result;
    ContentReader reader(source);
    Json root;
    LevelData level;
    if (reader.Parse(text, root) && ReadLevel(reader, root, number, characterCount, level)) {
        result.level = std::move(level);
    } else {
        result.error = reader.error();
    }
    return result;
}

// The result stays empty if the callback is not run or the text is refused. The callback passes
// the parse error back to LoadContentFile, and each run overwrites `level`, so the last text
// parsed decides the outcome.
std::optional<LevelData> LoadLevelFile(int number, int characterCount) {
    std::optional<LevelData> level;
    LoadContentFile(LevelFileName(number), [&](std::string_view text, const std::string& file) {
        LevelParse parsed = ParseLevel(text, number, file, characterCount);
        level = std::move(parsed.level);
        return parsed.error;
    });
    return level;
}

}  // namespace content
