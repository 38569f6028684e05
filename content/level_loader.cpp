#include "content/level_loader.h"

#include <fmt/format.h>

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <nlohmann/json.hpp>
#include <sstream>

#include "content/asset_paths.h"
#include "engine/core/debug.h"

namespace content {

namespace {

using Json = nlohmann::json;

// Reads one file; the first fault stops it and names the field, so a designer fixes one thing at a time.
class LevelReader {
public:
    explicit LevelReader(std::string_view source) : source_(source) {}

    const std::string& error() const { return error_; }
    bool failed() const { return !error_.empty(); }

    bool Fail(const std::string& field, std::string_view what) {
        if (error_.empty()) error_ = fmt::format("{}: {}: {}", source_, field, what);
        return false;
    }

    const Json* Member(const Json& object, const std::string& path, std::string_view name) {
        auto it = object.find(name);
        if (it == object.end()) {
            Fail(Join(path, name), "missing");
            return nullptr;
        }
        return &*it;
    }

    bool Object(const Json& object, const std::string& path, std::string_view name, const Json*& out) {
        out = Member(object, path, name);
        if (out == nullptr) return false;
        if (!out->is_object()) return Fail(Join(path, name), "expected an object");
        return true;
    }

    bool Array(const Json& object, const std::string& path, std::string_view name, const Json*& out) {
        out = Member(object, path, name);
        if (out == nullptr) return false;
        if (!out->is_array()) return Fail(Join(path, name), "expected an array");
        return true;
    }

    bool Number(const Json& object, const std::string& path, std::string_view name, float& out) {
        const Json* value = Member(object, path, name);
        if (value == nullptr) return false;
        if (!value->is_number()) return Fail(Join(path, name), "expected a number");
        const double number = value->get<double>();
        if (!std::isfinite(number)) return Fail(Join(path, name), "expected a finite number");
        out = static_cast<float>(number);
        return true;
    }

    // Whole numbers only; 5.0 counts as 5, as the engine's JSON records read it.
    bool Integer(const Json& object, const std::string& path, std::string_view name, int& out) {
        const Json* value = Member(object, path, name);
        if (value == nullptr) return false;
        if (value->is_number_integer()) {
            const long long whole = value->get<long long>();
            if (whole < -1000000000LL || whole > 1000000000LL) return Fail(Join(path, name), "out of range");
            out = static_cast<int>(whole);
            return true;
        }
        if (value->is_number_float()) {
            const double number = value->get<double>();
            if (std::isfinite(number) && number == std::floor(number) && std::fabs(number) <= 1e9) {
                out = static_cast<int>(number);
                return true;
            }
        }
        return Fail(Join(path, name), "expected an integer");
    }

    // A word out of a fixed list; returns its index.
    bool Word(const Json& object, const std::string& path, std::string_view name,
              std::initializer_list<std::string_view> words, int& out) {
        const Json* value = Member(object, path, name);
        if (value == nullptr) return false;
        std::string list;
        for (std::string_view word : words) list += (list.empty() ? "" : ", ") + std::string(word);
        if (!value->is_string()) return Fail(Join(path, name), "expected one of " + list);
        const std::string& text = value->get_ref<const std::string&>();
        int index = 0;
        for (std::string_view word : words) {
            if (text == word) {
                out = index;
                return true;
            }
            ++index;
        }
        return Fail(Join(path, name), fmt::format("\"{}\" is not one of {}", text, list));
    }

    bool InLane(const std::string& path, float x) {
        if (std::fabs(x) > kLaneHalfWidth) {
            return Fail(Join(path, "x"),
                        fmt::format("{} is outside the lane (-{} to {})", x, kLaneHalfWidth, kLaneHalfWidth));
        }
        return true;
    }

    bool OnTrack(const std::string& path, float z, float endZ) {
        if (z < 0.0f || z >= endZ) {
            return Fail(Join(path, "z"), fmt::format("{} is not between 0 and the end point {}", z, endZ));
        }
        return true;
    }

    static std::string Join(const std::string& path, std::string_view name) {
        return path.empty() ? std::string(name) : path + "." + std::string(name);
    }

private:
    std::string_view source_;
    std::string error_;
};

bool ReadGate(LevelReader& reader, const Json& gate, const std::string& path, float endZ, LevelGate& out) {
    if (!gate.is_object()) return reader.Fail(path, "expected an object");
    int operation = 0;
    int unit = 0;
    int motion = 0;
    if (!reader.Word(gate, path, "operation", {"Plus", "Minus", "Multiply", "Divide"}, operation))
        return false;
    if (!reader.Integer(gate, path, "value", out.totalTime)) return false;
    if (out.totalTime < 0) return reader.Fail(path + ".value", "expected an integer of 0 or more");
    if (!reader.Word(gate, path, "unit", {"Month", "Year"}, unit)) return false;
    if (!reader.Word(gate, path, "motion", {"Static", "Motion"}, motion)) return false;
    if (!reader.Number(gate, path, "x", out.x) || !reader.InLane(path, out.x)) return false;
    if (!reader.Number(gate, path, "z", out.z) || !reader.OnTrack(path, out.z, endZ)) return false;
    // The word lists are in the order of the game's enumerations.
    out.typeCalculate = static_cast<game::TypeCalculate>(operation);
    out.typeTimeUnit = static_cast<game::TypeTimeUnit>(unit);
    out.typeMotion = static_cast<game::TypeMotion>(motion);
    return true;
}

bool ReadEnemies(LevelReader& reader, const Json& group, const std::string& path, float endZ,
                 LevelEnemyGroup& out) {
    if (!group.is_object()) return reader.Fail(path, "expected an object");
    if (!reader.Number(group, path, "x", out.x) || !reader.InLane(path, out.x)) return false;
    if (!reader.Number(group, path, "z", out.z) || !reader.OnTrack(path, out.z, endZ)) return false;
    if (!reader.Integer(group, path, "rows", out.rows)) return false;
    if (out.rows < 1 || out.rows > 8) return reader.Fail(path + ".rows", "expected an integer from 1 to 8");
    return true;
}

bool ReadLevel(LevelReader& reader, const Json& root, int number, LevelData& level) {
    if (!root.is_object()) return reader.Fail("(file)", "expected a JSON object");
    level.number = number;
    if (!reader.Number(root, "", "length", level.length)) return false;
    if (level.length <= 0.0f) return reader.Fail("length", "expected a number above 0");

    const Json* end = nullptr;
    if (!reader.Object(root, "", "end", end) || !reader.Number(*end, "end", "z", level.endZ)) return false;
    if (level.endZ <= 0.0f || level.endZ > level.length) {
        return reader.Fail("end.z",
                           fmt::format("{} is not between 0 and the length {}", level.endZ, level.length));
    }

    const Json* gates = nullptr;
    if (!reader.Array(root, "", "gates", gates)) return false;
    if (gates->empty()) return reader.Fail("gates", "expected at least one gate");
    for (size_t i = 0; i < gates->size(); ++i) {
        LevelGate gate;
        if (!ReadGate(reader, (*gates)[i], fmt::format("gates[{}]", i), level.endZ, gate)) return false;
        level.gates.push_back(gate);
    }

    const Json* enemies = nullptr;
    if (!reader.Array(root, "", "enemies", enemies)) return false;
    for (size_t i = 0; i < enemies->size(); ++i) {
        LevelEnemyGroup group;
        if (!ReadEnemies(reader, (*enemies)[i], fmt::format("enemies[{}]", i), level.endZ, group))
            return false;
        level.enemies.push_back(group);
    }

    if (root.contains("itemX3")) {
        const Json* item = nullptr;
        LevelItem read;
        if (!reader.Object(root, "", "itemX3", item)) return false;
        if (!reader.Number(*item, "itemX3", "x", read.x) || !reader.InLane("itemX3", read.x)) return false;
        if (!reader.Number(*item, "itemX3", "z", read.z) || !reader.OnTrack("itemX3", read.z, level.endZ)) {
            return false;
        }
        level.itemX3 = read;
    }

    if (IsBossLevel(number)) {
        const Json* boss = nullptr;
        int fighterID = 0;
        if (!reader.Object(root, "", "boss", boss) ||
            !reader.Integer(*boss, "boss", "fighterID", fighterID)) {
            return false;
        }
        if (fighterID < 0) return reader.Fail("boss.fighterID", "expected an integer of 0 or more");
        level.bossFighterID = fighterID;
    } else if (root.contains("boss")) {
        return reader.Fail("boss", "only levels 10 and 20 end at a boss");
    }
    return true;
}

}  // namespace

std::filesystem::path LevelFileName(int number) {
    return fmt::format("levels/level_{:02d}.json", number);
}

bool IsBossLevel(int number) {
    return number % 10 == 0;
}

LevelParse ParseLevel(std::string_view text, int number, std::string_view source) {
    LevelParse result;
    LevelReader reader(source);
    Json root;
    try {
        root = Json::parse(text);
    } catch (const Json::parse_error& error) {
        result.error = fmt::format("{}: (file): not valid JSON (stops at byte {})", source, error.byte);
        return result;
    }
    LevelData level;
    try {
        if (ReadLevel(reader, root, number, level)) {
            result.level = std::move(level);
        } else {
            result.error = reader.error();
        }
    } catch (const std::exception& error) {
        result.error = fmt::format("{}: (file): {}", source, error.what());
    }
    return result;
}

std::optional<LevelData> LoadLevelFile(int number) {
    const std::filesystem::path file = AssetPaths::Resolve(LevelFileName(number));
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        engine::Debug::LogError(fmt::format("{}: (file): cannot be read", file.string()));
        return std::nullopt;
    }
    std::ostringstream text;
    text << in.rdbuf();
    LevelParse parsed = ParseLevel(text.str(), number, file.string());
    if (!parsed.level) {
        engine::Debug::LogError(parsed.error + " (level template " + std::to_string(number) +
                                " not registered)");
        return std::nullopt;
    }
    return std::move(parsed.level);
}

}  // namespace content
