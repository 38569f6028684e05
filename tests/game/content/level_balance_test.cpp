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

// The bodies that meet on the track, as the templates and the scene build them: the portal's trigger, the
// item's sphere (default radius) and the hero's capsule.
struct Body {
    float halfWidth;
};
constexpr Body kGate{1.2f / 2.0f};
constexpr Body kItem{0.5f};
constexpr Body kHero{0.3f};
// Sliding gates turn at ±0.75; after the item the hero keeps to ±0.8, a companion 0.5 to each side.
constexpr float kSlideLimit = 0.75f;
constexpr float kCompanionLane = 0.8f, kCompanionX = 0.5f;

struct Obstacle {
    float x = 0.0f;
    float halfWidth = kGate.halfWidth;
    bool slides = false;
};

bool OpenLaneExists(const std::vector<Obstacle>& row, bool companions) {
    const float lane = companions ? kCompanionLane : kLaneHalfWidth;
    // The companions pass through a gate without taking it, but a player who sees them walk through a
    // red gate has not steered around it.
    const float body = kHero.halfWidth + (companions ? kCompanionX : 0.0f);
    constexpr int kSteps = 160;
    for (int i = 0; i <= kSteps; ++i) {
        const float hero = -lane + 2.0f * lane * static_cast<float>(i) / kSteps;
        if (std::all_of(row.begin(), row.end(), [&](const Obstacle& o) {
                return std::fabs(hero - o.x) >= o.halfWidth + body - 1e-4f;
            })) {
            return true;
        }
    }
    return false;
}

// A sliding gate may stand anywhere on its path when the hero arrives (the player's tap sets the phase), so
// the row can be steered around only if a lane stays open for every place it may be.
bool CanSteerAround(std::vector<Obstacle> row, bool companions) {
    const auto slider = std::find_if(row.begin(), row.end(), [](const Obstacle& o) { return o.slides; });
    if (slider == row.end()) return OpenLaneExists(row, companions);
    slider->slides = false;
    constexpr int kPlaces = 30;
    for (int i = 0; i <= kPlaces; ++i) {
        slider->x = -kSlideLimit + 2.0f * kSlideLimit * static_cast<float>(i) / kPlaces;
        if (!CanSteerAround(row, companions)) return false;
    }
    return true;
}

struct Row {
    float z = 0.0f;
    std::vector<const LevelGate*> gates;
    // The companion item stands in this row; taking it takes the place of the row's gates.
    bool holdsItem = false;
};

std::vector<Row> Rows(const LevelData& level) {
    std::vector<const LevelGate*> sorted;
    for (const LevelGate& gate : level.gates) sorted.push_back(&gate);
    std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->z < b->z; });
    std::vector<Row> rows;
    for (const LevelGate* gate : sorted) {
        if (rows.empty() || gate->z - rows.back().z >= kSameRow) rows.push_back({gate->z, {}, false});
        rows.back().gates.push_back(gate);
    }
    if (level.itemX3) {
        const float z = level.itemX3->z;
        auto at = std::find_if(rows.begin(), rows.end(),
                               [&](const Row& row) { return std::fabs(row.z - z) < kSameRow; });
        if (at == rows.end()) {
            at =
                rows.insert(std::find_if(rows.begin(), rows.end(), [&](const Row& row) { return row.z > z; }),
                            Row{z, {}, false});
        }
        at->holdsItem = true;
    }
    return rows;
}

// The item counts as an obstacle for a hero that passes it by.
std::vector<Obstacle> Obstacles(const LevelData& level, const Row& row) {
    std::vector<Obstacle> obstacles;
    for (const LevelGate* gate : row.gates) {
        obstacles.push_back({gate->x, kGate.halfWidth, gate->typeMotion == game::TypeMotion::Motion});
    }
    if (row.holdsItem) obstacles.push_back({level.itemX3->x, kItem.halfWidth, false});
    return obstacles;
}

int WholeYears(const LevelGate& gate) {
    return gate.typeTimeUnit == game::TypeTimeUnit::Month ? game::MonthsToYears(gate.totalTime)
                                                          : gate.totalTime;
}

int Apply(int years, const LevelGate& gate) {
    return game::FloorYears(game::ApplyGate(years, gate.typeCalculate, WholeYears(gate)));
}

bool NeverCostsYears(const LevelGate& gate) {
    return gate.typeCalculate == game::TypeCalculate::Plus ||
           (gate.typeCalculate == game::TypeCalculate::Multiply && WholeYears(gate) >= 1);
}

// Years at the end of the track when every row is taken greedily for the most (or the fewest) years, by a
// hero that takes the companion item where it stands or passes it by.
int RunYears(const LevelData& level, bool best, bool takesItem) {
    int years = kStartYears;
    bool companions = false;
    for (const Row& row : Rows(level)) {
        if (row.holdsItem && takesItem) {
            companions = true;
            continue;
        }
        std::vector<int> outcomes;
        for (const LevelGate* gate : row.gates) outcomes.push_back(Apply(years, *gate));
        if (CanSteerAround(Obstacles(level, row), companions)) outcomes.push_back(years);
        years = best ? *std::max_element(outcomes.begin(), outcomes.end())
                     : *std::min_element(outcomes.begin(), outcomes.end());
    }
    return years;
}

int BestYears(const LevelData& level) {
    return std::max(RunYears(level, true, false), RunYears(level, true, true));
}

int WorstYears(const LevelData& level) {
    return std::min(RunYears(level, false, false), RunYears(level, false, true));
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

game::ListDataCharacter Characters() {
    game::ListDataCharacter characters;
    const auto file = AssetPaths::BuiltIn() / "data/characters.json";
    EXPECT_TRUE(engine::FromJson(ReadFile(file), characters, file.string()));
    EXPECT_FALSE(characters.dataCharacters.empty());
    return characters;
}

TEST(LevelBalance, RunArithmeticMatchesTheGateRules) {
    LevelData level;
    level.gates = {
        {game::TypeCalculate::Multiply, 6, game::TypeTimeUnit::Month, game::TypeMotion::Static, -0.65f, 10},
        {game::TypeCalculate::Plus, 18, game::TypeTimeUnit::Month, game::TypeMotion::Static, 0.65f, 10},
        {game::TypeCalculate::Plus, 300, game::TypeTimeUnit::Year, game::TypeMotion::Static, 0.0f, 20}};
    // x6 months floors at 100, +18 months adds one year; the lone gate is taken only when it helps.
    EXPECT_EQ(BestYears(level), 401);
    EXPECT_EQ(WorstYears(level), 100);
}

TEST(LevelBalance, TheCompanionsNarrowTheLane) {
    using game::TypeCalculate;
    using game::TypeMotion;
    auto gate = [](TypeCalculate operation, TypeMotion motion, float x) {
        return LevelGate{operation, 100, game::TypeTimeUnit::Year, motion, x, 20.0f};
    };
    struct Case {
        const char* what;
        LevelGate gate;
        // Best passing the item by, best taking it, worst taking it.
        int years[3];
    };
    const Case cases[] = {
        {"bad gate in the middle", gate(TypeCalculate::Minus, TypeMotion::Static, 0.0f), {300, 200, 100}},
        {"bad gate to one side", gate(TypeCalculate::Minus, TypeMotion::Static, -0.65f), {300, 300, 100}},
        {"bad sliding gate", gate(TypeCalculate::Minus, TypeMotion::Motion, 0.0f), {300, 200, 100}},
        {"good gate in the middle", gate(TypeCalculate::Plus, TypeMotion::Static, 0.0f), {400, 400, 200}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelData level;
        // A lone good gate to one side, then the item alone, then the gate under test.
        level.gates = {{TypeCalculate::Plus, 200, game::TypeTimeUnit::Year, TypeMotion::Static, -0.65f, 5.0f},
                       c.gate};
        level.itemX3 = LevelItem{0.65f, 10.0f};
        EXPECT_EQ(RunYears(level, true, false), c.years[0]);
        EXPECT_EQ(RunYears(level, true, true), c.years[1]);
        EXPECT_EQ(RunYears(level, false, true), c.years[2]);
    }
}

TEST(LevelBalance, EveryRowThatCannotBeSteeredAroundOffersAGateThatCostsNothing) {
    for (int number = 1; number <= kLevelCount; ++number) {
        const LevelData level = Level(number);
        bool itemBehind = false;
        for (const Row& row : Rows(level)) {
            SCOPED_TRACE(::testing::Message() << "level " << number << ", row at z " << row.z);
            const bool everyGateCosts =
                std::none_of(row.gates.begin(), row.gates.end(),
                             [](const LevelGate* gate) { return NeverCostsYears(*gate); });
            // Taking the item is itself a choice that costs nothing.
            if (!row.holdsItem && everyGateCosts) {
                EXPECT_TRUE(CanSteerAround(Obstacles(level, row), false));
                if (itemBehind) {
                    EXPECT_TRUE(CanSteerAround(Obstacles(level, row), true)) << "with companions";
                }
            }
            itemBehind = itemBehind || row.holdsItem;
        }
    }
}

TEST(LevelBalance, PlatformLevelsRewardSteering) {
    for (int number = 1; number <= kLevelCount; ++number) {
        if (IsBossLevel(number)) continue;
        SCOPED_TRACE(number);
        const LevelData level = Level(number);
        const int best = BestYears(level);
        const int worst = WorstYears(level);
        EXPECT_GE(best, 1800);
        EXPECT_LE(best, 2100);
        EXPECT_GE(worst, 300);
        EXPECT_LE(worst, 900);
    }
}

// The item costs the gate beside it, not the level: a good run with companions still reaches the last
// platforms, or out-tiers the boss.
TEST(LevelBalance, AGoodRunWithCompanionsStillEndsWell) {
    const game::ListDataCharacter characters = Characters();
    for (int number = 1; number <= kLevelCount; ++number) {
        const LevelData level = Level(number);
        if (!level.itemX3) continue;
        SCOPED_TRACE(number);
        const int best = RunYears(level, true, true);
        if (level.bossFighterID) {
            EXPECT_GT(SkinFor(characters.dataCharacters, best), *level.bossFighterID);
        } else {
            EXPECT_GE(best, 1700);
        }
    }
}

TEST(LevelBalance, BossLevelsAreWonByAGoodRunAndLostByACarelessOne) {
    const game::ListDataCharacter characters = Characters();
    for (int number : {10, 20}) {
        SCOPED_TRACE(number);
        const LevelData level = Level(number);
        ASSERT_TRUE(level.bossFighterID);
        EXPECT_GT(SkinFor(characters.dataCharacters, BestYears(level)), *level.bossFighterID);
        EXPECT_LT(SkinFor(characters.dataCharacters, WorstYears(level)), *level.bossFighterID);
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
