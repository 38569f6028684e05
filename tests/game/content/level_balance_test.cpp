#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "content/asset_paths.h"
#include "content/level_loader.h"
#include "content_fixture.h"
#include "engine/storage/json_record.h"
#include "game/progress/data_tables.h"
#include "game/run/run_rules.h"

namespace content {
namespace {

using content::testing::ReadFile;

// Gates closer than this along the track are one choice: the hero's trigger closes for 0.5 s after any
// gate or item, so it takes only one of them.
constexpr float kSameRow = 0.5f;
constexpr int kStartYears = 100;

struct Choice {
    std::vector<const LevelGate*> gates;
    // A lone gate in the middle (static or sliding) can be steered around, and an item beside a gate
    // takes the place of that gate: either way the row may leave the years as they are.
    bool canSkip = false;
};

std::vector<Choice> Rows(const LevelData& level) {
    std::vector<Choice> rows;
    std::vector<const LevelGate*> sorted;
    for (const LevelGate& gate : level.gates) sorted.push_back(&gate);
    std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->z < b->z; });
    for (const LevelGate* gate : sorted) {
        if (rows.empty() || gate->z - rows.back().gates.front()->z >= kSameRow) rows.emplace_back();
        rows.back().gates.push_back(gate);
    }
    for (Choice& row : rows) {
        const float z = row.gates.front()->z;
        row.canSkip = row.gates.size() == 1 || (level.itemX3 && std::fabs(level.itemX3->z - z) < kSameRow);
    }
    return rows;
}

int Apply(int years, const LevelGate& gate) {
    const int value =
        gate.typeTimeUnit == game::TypeTimeUnit::Month ? game::MonthsToYears(gate.totalTime) : gate.totalTime;
    return game::FloorYears(game::ApplyGate(years, gate.typeCalculate, value));
}

// Years at the end of the track when every row is taken greedily for the most (or the fewest) years.
int RunYears(const LevelData& level, bool best) {
    int years = kStartYears;
    for (const Choice& row : Rows(level)) {
        std::vector<int> outcomes;
        if (row.canSkip) outcomes.push_back(years);
        for (const LevelGate* gate : row.gates) outcomes.push_back(Apply(years, *gate));
        years = best ? *std::max_element(outcomes.begin(), outcomes.end())
                     : *std::min_element(outcomes.begin(), outcomes.end());
    }
    return years;
}

int SkinFor(const std::vector<game::DataCharacter>& table, int years) {
    for (int i = static_cast<int>(table.size()) - 1; i >= 0; --i) {
        if (table[static_cast<size_t>(i)].time <= static_cast<float>(years)) return i;
    }
    return 0;
}

LevelData Level(int number) {
    const auto parsed =
        ParseLevel(ReadFile(AssetPaths::BuiltIn() / LevelFileName(number)), number, "built-in");
    EXPECT_TRUE(parsed.level) << parsed.error;
    return parsed.level.value_or(LevelData{});
}

TEST(LevelBalance, RunArithmeticMatchesTheGateRules) {
    LevelData level;
    level.gates = {
        {game::TypeCalculate::Multiply, 6, game::TypeTimeUnit::Month, game::TypeMotion::Static, -0.65f, 10},
        {game::TypeCalculate::Plus, 18, game::TypeTimeUnit::Month, game::TypeMotion::Static, 0.65f, 10},
        {game::TypeCalculate::Plus, 300, game::TypeTimeUnit::Year, game::TypeMotion::Static, 0.0f, 20}};
    // x6 months floors at 100, +18 months adds one year; the lone gate is taken only when it helps.
    EXPECT_EQ(RunYears(level, true), 401);
    EXPECT_EQ(RunYears(level, false), 100);
}

TEST(LevelBalance, PlatformLevelsRewardSteering) {
    for (int number = 1; number <= kLevelCount; ++number) {
        if (IsBossLevel(number)) continue;
        SCOPED_TRACE(number);
        const LevelData level = Level(number);
        const int best = RunYears(level, true);
        const int worst = RunYears(level, false);
        EXPECT_GE(best, 1800);
        EXPECT_LE(best, 2100);
        EXPECT_GE(worst, 300);
        EXPECT_LE(worst, 900);
    }
}

TEST(LevelBalance, BossLevelsAreWonByAGoodRunAndLostByACarelessOne) {
    game::ListDataCharacter characters;
    const auto file = AssetPaths::BuiltIn() / "data/characters.json";
    ASSERT_TRUE(engine::FromJson(ReadFile(file), characters, file.string()));
    ASSERT_FALSE(characters.dataCharacters.empty());
    for (int number : {10, 20}) {
        SCOPED_TRACE(number);
        const LevelData level = Level(number);
        ASSERT_TRUE(level.bossFighterID);
        EXPECT_GT(SkinFor(characters.dataCharacters, RunYears(level, true)), *level.bossFighterID);
        EXPECT_LT(SkinFor(characters.dataCharacters, RunYears(level, false)), *level.bossFighterID);
    }
}

TEST(LevelBalance, TracksGrowAndSlidingGatesComeLater) {
    float previous = 0.0f;
    for (int number = 1; number <= kLevelCount; ++number) {
        SCOPED_TRACE(number);
        const LevelData level = Level(number);
        EXPECT_GT(level.length, previous);
        previous = level.length;
        const bool slides = std::any_of(level.gates.begin(), level.gates.end(), [](const LevelGate& g) {
            return g.typeMotion == game::TypeMotion::Motion;
        });
        EXPECT_EQ(slides, number >= 3);
    }
    EXPECT_NEAR(Level(1).length, 60.0f, 5.0f);
    EXPECT_NEAR(Level(19).length, 160.0f, 5.0f);
}

}  // namespace
}  // namespace content
