/*
 * Checks level files from text to template. The first tests call ParseLevel directly, on the
 * built-in files, on a minimal level and on a table of faulty texts, and look at the returned
 * level or error. The later ones go through RegisterLevelTemplates with one file replaced, and
 * compare the stored templates, the log and the broken-content flag with what the built-in files
 * give. Folders must be set up before registration, because that is when the files are read.
 */
#include "content/level_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/engine_fixture.h"
#include "common/log_capture.h"
#include "content/asset_paths.h"
#include "content/content_file.h"
#include "content/templates.h"
#include "content_fixture.h"
#include "engine/core/game_object.h"
#include "engine/core/resources.h"
#include "game/run/item_controller.h"

namespace content {
namespace {

using content::testing::BuiltInFolder;
using content::testing::OverrideFolder;
using content::testing::ReadFile;

// One gate, one enemy group: the smallest level that reads.
constexpr const char* kMinimal = R"({
  "length": 40.0, "end": {"z": 38.0},
  "gates": [{"operation": "Multiply", "value": 6, "unit": "Month", "motion": "Motion", "x": 0.0, "z": 12.0}],
  "enemies": [{"x": 0.6, "z": 20.0, "rows": 2}]
})";

TEST(LevelFiles, EveryBuiltInLevelReads) {
    for (int number = 1; number <= kLevelCount; ++number) {
        SCOPED_TRACE(number);
        const auto file = AssetPaths::BuiltIn() / LevelFileName(number);
        const LevelParse parsed = ParseLevel(ReadFile(file), number, file.string());
        // Stops at the first level that does not read, because the lines below dereference it.
        ASSERT_TRUE(parsed.level) << parsed.error;
        // Multiples of ten end at a boss, so level 10 must name one and level 9 must not.
        EXPECT_EQ(parsed.level->bossFighterID.has_value(), number % 10 == 0);
        EXPECT_FALSE(parsed.level->gates.empty());
    }
}

TEST(LevelFiles, MinimalLevelKeepsEveryGateSetting) {
    // Number 3 is not a boss level, so the text reads without a boss entry.
    const LevelParse parsed = ParseLevel(kMinimal, 3, "level_03.json");
    ASSERT_TRUE(parsed.level) << parsed.error;
    const LevelGate& gate = parsed.level->gates.at(0);
    EXPECT_EQ(gate.typeCalculate, game::TypeCalculate::Multiply);
    EXPECT_EQ(gate.typeTimeUnit, game::TypeTimeUnit::Month);
    EXPECT_EQ(gate.typeMotion, game::TypeMotion::Motion);
    EXPECT_EQ(gate.totalTime, 6);
    EXPECT_FLOAT_EQ(parsed.level->endZ, 38.0f);
    EXPECT_EQ(parsed.level->enemies.at(0).rows, 2);
    EXPECT_FALSE(parsed.level->itemX3);
}

// A faulty level and a part of the message it must give. The number matters beyond the file name:
// it decides whether a boss is required or forbidden. The text is a std::string because one case
// is built at run time.
struct BrokenCase {
    const char* what;
    int number;
    std::string text;
    const char* error;
};

// Counting up to and including the limit gives one group too many: with 50 allowed, i runs from 0
// to 50 and writes 51. The rest of the level is valid, so the number of groups is what gets
// reported.
std::string TooManyEnemyGroups() {
    std::string groups;
    // The first group has no comma before it, which keeps the array valid JSON.
    for (std::size_t i = 0; i <= kMaxEnemyGroups; ++i)
        groups += std::string(i ? "," : "") + R"({"x":0,"z":5,"rows":1})";
    return R"({"length": 40, "end": {"z": 30}, "gates": [
              {"operation": "Plus", "value": 2, "unit": "Year", "motion": "Static", "x": 0, "z": 1}],
            "enemies": [)" +
           groups + "]}";
}

// The shipped character table's rows, which bosses are checked against.
constexpr int kCharacters = 11;

// Most texts are valid apart from one fault, so the message shows which check caught it. Indexes
// in messages count from 0: the fourth gate is gates[3]. Ranges depend on other members too, as
// with a gate at z 31, which fits the length of 40 but lies past the end point at 30.
TEST(LevelFiles, FaultsNameTheFileAndTheField) {
    const BrokenCase cases[] = {
        {"not JSON", 7, R"({"length": 40.0,)", "level_07.json: (file): not valid JSON"},
        {"not an object", 7, R"([1, 2])", "level_07.json: (file): expected a JSON object"},
        {"missing end", 7, R"({"length": 40.0, "gates": [], "enemies": []})", "level_07.json: end: missing"},
        {"value as text", 7,
         R"({"length": 40, "end": {"z": 30}, "gates": [
              {"operation": "Plus", "value": 1, "unit": "Year", "motion": "Static", "x": 0, "z": 1},
              {"operation": "Plus", "value": 1, "unit": "Year", "motion": "Static", "x": 0, "z": 2},
              {"operation": "Plus", "value": 1, "unit": "Year", "motion": "Static", "x": 0, "z": 3},
              {"operation": "Plus", "value": "100", "unit": "Year", "motion": "Static", "x": 0, "z": 4}],
            "enemies": []})",
         "level_07.json: gates[3].value: expected an integer"},
        {"fractional value", 7,
         R"({"length": 40, "end": {"z": 30}, "gates": [
              {"operation": "Plus", "value": 1.5, "unit": "Year", "motion": "Static", "x": 0, "z": 1}],
            "enemies": []})",
         "gates[0].value: expected an integer"},
        {"unknown operation", 7,
         R"({"length": 40, "end": {"z": 30}, "gates": [
              {"operation": "Times", "value": 2, "unit": "Year", "motion": "Static", "x": 0, "z": 1}],
            "enemies": []})",
         "gates[0].operation: \"Times\" is not one of Plus, Minus, Multiply, Divide"},
        {"gate off the lane", 7,
         R"({"length": 40, "end": {"z": 30}, "gates": [
              {"operation": "Plus", "value": 2, "unit": "Year", "motion": "Static", "x": 2.5, "z": 1}],
            "enemies": []})",
         "gates[0].x: 2.5 is outside the lane"},
        {"gate past the end", 7,
         R"({"length": 40, "end": {"z": 30}, "gates": [
              {"operation": "Plus", "value": 2, "unit": "Year", "motion": "Static", "x": 0, "z": 31}],
            "enemies": []})",
         "gates[0].z: 31 is not between 0 and the end point 30"},
        {"end past the track", 7, R"({"length": 40, "end": {"z": 41}, "gates": [], "enemies": []})",
         "end.z: 41 is not between 0 and the length 40"},
        {"enemy rows missing", 7,
         R"({"length": 40, "end": {"z": 30}, "gates": [
              {"operation": "Plus", "value": 2, "unit": "Year", "motion": "Static", "x": 0, "z": 1}],
            "enemies": [{"x": 0, "z": 5}]})",
         "enemies[0].rows: missing"},
        {"item without z", 7,
         R"({"length": 40, "end": {"z": 30}, "gates": [
              {"operation": "Plus", "value": 2, "unit": "Year", "motion": "Static", "x": 0, "z": 1}],
            "enemies": [], "itemX3": {"x": 0.5}})",
         "itemX3.z: missing"},
        {"boss level without boss", 10,
         R"({"length": 40, "end": {"z": 30}, "gates": [
              {"operation": "Plus", "value": 2, "unit": "Year", "motion": "Static", "x": 0, "z": 1}],
            "enemies": []})",
         "level_10.json: boss: missing"},
        {"boss as text", 20,
         R"({"length": 40, "end": {"z": 30}, "gates": [
              {"operation": "Plus", "value": 2, "unit": "Year", "motion": "Static", "x": 0, "z": 1}],
            "enemies": [], "boss": {"fighterID": "9"}})",
         "level_20.json: boss.fighterID: expected an integer"},
        {"length beyond a double", 7, R"({"length": 1e309, "end": {"z": 30}, "gates": [], "enemies": []})",
         "level_07.json: (file): holds a number too large to read"},
        {"endless track", 7, R"({"length": 1e6, "end": {"z": 30}, "gates": [], "enemies": []})",
         "length: 1000000 is not above 0 and at most 500"},
        {"too many enemy groups", 7, TooManyEnemyGroups(), "enemies: 51 entries, at most 50 allowed"},
        {"boss outside the character table", 10,
         R"({"length": 40, "end": {"z": 30}, "gates": [
              {"operation": "Plus", "value": 2, "unit": "Year", "motion": "Static", "x": 0, "z": 1}],
            "enemies": [], "boss": {"fighterID": 11}})",
         "level_10.json: boss.fighterID: 11 is not between 0 and 10"},
        {"boss on a platform level", 7,
         R"({"length": 40, "end": {"z": 30}, "gates": [
              {"operation": "Plus", "value": 2, "unit": "Year", "motion": "Static", "x": 0, "z": 1}],
            "enemies": [], "boss": {"fighterID": 5}})",
         "boss: only levels 10 and 20 end at a boss"},
    };
    for (const BrokenCase& broken : cases) {
        SCOPED_TRACE(broken.what);
        // Numbers below ten are padded to two digits, so 7 gives level_07.json and 10 gives
        // level_10.json.
        const std::string source = "assets/levels/level_" + std::string(broken.number < 10 ? "0" : "") +
                                   std::to_string(broken.number) + ".json";
        // The character count bounds the boss: with 11 rows the valid ids are 0 to 10, so
        // fighterID 11 is refused.
        const LevelParse parsed = ParseLevel(broken.text, broken.number, source, kCharacters);
        EXPECT_FALSE(parsed.level);
        // A substring is enough here, which lets the cases leave out the path that the next check
        // covers.
        EXPECT_NE(parsed.error.find(broken.error), std::string::npos) << parsed.error;
        // Searching backwards from position 0 can match only at the very start, so the message has
        // to begin with the source it was given.
        EXPECT_EQ(parsed.error.rfind("assets/levels/", 0), 0u) << parsed.error;
    }
}

class LevelRegistration : public engine::testing::EngineTest {};

// The override is well-formed JSON with text where end.z needs a number, so it fails on a member
// rather than as a whole file. Level 7 must then be registered from the built-in file, with one
// warning and no fatal flag.
TEST_F(LevelRegistration, BrokenOverrideIsReportedOnceAndTheBuiltInFileTakesItsPlace) {
    OverrideFolder folder;
    folder.Write("levels/level_07.json", R"({"length": 40.0, "end": {"z": "far"}})");
    engine::testing::LogCapture capture;
    // The count stays complete because the fallback still yields a level 7. The test stops here
    // otherwise, as it goes on to load that template.
    ASSERT_EQ(RegisterLevelTemplates(engine.resources(), kCharacters), kLevelCount);

    // An override leaves BuiltIn() unchanged, so this reads the shipped level 7 to compare with.
    const auto builtIn = ParseLevel(ReadFile(AssetPaths::BuiltIn() / LevelFileName(7)), 7, "level_07.json");
    auto* level7 = engine.resources().Load<engine::GameObject>(LevelTemplatePath(7));
    ASSERT_TRUE(builtIn.level && level7);
    // The broken text holds no gates, so a matching number of gate controllers shows that the
    // template was built from the built-in file.
    EXPECT_EQ(level7->GetComponentsInChildren<game::ItemController>(true).size(),
              builtIn.level->gates.size());
    const std::string logged = capture.Text();
    EXPECT_NE(logged.find((folder.path() / "levels/level_07.json").string() +
                          ": end.z: expected a number; the " + "built-in " +
                          (AssetPaths::BuiltIn() / "levels/level_07.json").string() + " is used instead"),
              std::string::npos)
        << logged;
    // One newline in the log means one report, and also that the other levels loaded without a
    // message.
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    // The flag is not cleared beforehand here, so a test that sets it has to clear it before it
    // ends.
    EXPECT_FALSE(BuiltInContentBroken());
}

// With the built-in file itself broken there is nothing to fall back on. Level 7 is left out and
// the flag is set, but registration carries on with the levels after it.
TEST_F(LevelRegistration, BrokenBuiltInLevelIsFatalAndAffectsOnlyThatLevel) {
    BuiltInFolder builtIn;
    // 1e309 is valid JSON but exceeds the largest double, about 1.8e308, so it is reported for the
    // file as a whole and not for the length member.
    builtIn.Write("levels/level_07.json", R"({"length": 1e309})");
    ClearBuiltInContentBroken();
    engine::testing::LogCapture capture;
    EXPECT_EQ(RegisterLevelTemplates(engine.resources(), kCharacters), kLevelCount - 1);
    EXPECT_FALSE(engine.resources().Contains(LevelTemplatePath(7)));
    // Level 8 comes after the broken one, so its presence shows that the loop did not stop at
    // level 7.
    EXPECT_TRUE(engine.resources().Contains(LevelTemplatePath(8)));
    EXPECT_TRUE(BuiltInContentBroken());
    EXPECT_NE(
        capture.Text().find("level_07.json: (file): holds a number too large to read; the built-in content "
                            "is broken and the game cannot start"),
        std::string::npos)
        << capture.Text();
    // Leaves the flag clear for the tests that run next and expect it unset.
    ClearBuiltInContentBroken();
}

// The folder holds a file for level 3 alone. That level must take its single gate from it, while a
// level without an override file keeps its built-in content.
TEST_F(LevelRegistration, OverrideReplacesOnlyItsOwnLevel) {
    OverrideFolder folder;
    folder.Write("levels/level_03.json", kMinimal);
    ASSERT_EQ(RegisterLevelTemplates(engine.resources(), kCharacters), kLevelCount);

    auto* level3 = engine.resources().Load<engine::GameObject>(LevelTemplatePath(3));
    ASSERT_NE(level3, nullptr);
    auto gates = level3->GetComponentsInChildren<game::ItemController>(true);
    // The size is asserted first because the next lines index the first gate.
    ASSERT_EQ(gates.size(), 1u);
    EXPECT_EQ(gates[0]->typeCalculate, game::TypeCalculate::Multiply);
    EXPECT_EQ(gates[0]->totalTime, 6);

    // Level 4 still comes from the built-in file.
    const auto builtIn = ParseLevel(ReadFile(AssetPaths::BuiltIn() / LevelFileName(4)), 4, "level_04.json");
    auto* level4 = engine.resources().Load<engine::GameObject>(LevelTemplatePath(4));
    ASSERT_TRUE(builtIn.level && level4);
    // Level 4 is compared by its number of gates with a fresh parse of the built-in file, so the
    // check still holds when the shipped level is retuned.
    EXPECT_EQ(level4->GetComponentsInChildren<game::ItemController>(true).size(),
              builtIn.level->gates.size());
}

}  // namespace
}  // namespace content
