#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

#include "content/asset_paths.h"
#include "content/level_loader.h"
#include "content/simulation.h"
#include "content_fixture.h"
#include "engine/storage/json_record.h"
#include "game/progress/data_tables.h"
#include "game/run/run_rules.h"
#include "game/run/track_geometry.h"

namespace content {
namespace {

using content::testing::ReadFile;

// Gates closer than this along the track are one choice: the hero's trigger closes for 0.5 s after any
// gate or item, so it takes only one of them.
constexpr float kSameRow = 0.5f;
constexpr int kStartYears = 100;

// Half the portal's trigger, as the templates build it: a hero whose centre comes nearer the gate's than
// this and its own radius takes the gate.
constexpr float kGateHalfWidth = game::kGateWidth / 2.0f;

struct Obstacle {
    float x = 0.0f;
    float halfWidth = kGateHalfWidth;
    bool slides = false;
};

bool OpenLaneExists(const std::vector<Obstacle>& row, bool companions) {
    const float lane = companions ? game::kCompanionBorderX : game::kLaneHalfWidth;
    // The companions pass through a gate without taking it, but a player who sees them walk through a
    // red gate has not steered around it.
    const float body = game::kHeroRadius + (companions ? game::kCompanionX : 0.0f);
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
        slider->x = -game::kGateSlideLimit + 2.0f * game::kGateSlideLimit * static_cast<float>(i) / kPlaces;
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
        obstacles.push_back({gate->x, kGateHalfWidth, gate->typeMotion == game::TypeMotion::Motion});
    }
    if (row.holdsItem) obstacles.push_back({level.itemX3->x, game::kItemRadius, false});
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

// The row of a table (skins or platforms) that this many years reach.
template <typename Row>
int RowFor(const std::vector<Row>& table, int years) {
    for (int i = static_cast<int>(table.size()) - 1; i >= 0; --i) {
        if (table[static_cast<size_t>(i)].time <= static_cast<float>(years)) return i;
    }
    return 0;
}

int SkinFor(const std::vector<game::DataCharacter>& table, int years) {
    return RowFor(table, years);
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

game::ListDataMultiplier Multipliers() {
    game::ListDataMultiplier multipliers;
    const auto file = AssetPaths::BuiltIn() / "data/multipliers.json";
    EXPECT_TRUE(engine::FromJson(ReadFile(file), multipliers, file.string()));
    EXPECT_FALSE(multipliers.dataMultipliers.empty());
    return multipliers;
}

bool IsTrap(const LevelGate& gate) {
    return (gate.typeCalculate == game::TypeCalculate::Multiply && WholeYears(gate) == 0) ||
           gate.typeCalculate == game::TypeCalculate::Divide;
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

// The curve: a well-steered run climbs from the middle eras on level 1 to the top ones by level 19 and
// mostly ends on the high platforms, while a run that takes every wrong gate ends far below it.
TEST(LevelBalance, BestRunsClimbTheErasAndMostlyReachTheHighPlatforms) {
    const game::ListDataCharacter characters = Characters();
    const game::ListDataMultiplier multipliers = Multipliers();
    int previousSkin = 0;
    int platformLevels = 0;
    int highPlatforms = 0;
    std::map<int, int> skins;
    for (int number = 1; number <= kLevelCount; ++number) {
        if (IsBossLevel(number)) continue;
        SCOPED_TRACE(number);
        const LevelData level = Level(number);
        const int best = BestYears(level);
        const int skin = SkinFor(characters.dataCharacters, best);
        skins[number] = skin;
        EXPECT_GE(skin, previousSkin) << "the era of a good run never drops from one level to the next";
        previousSkin = skin;
        ++platformLevels;
        if (RowFor(multipliers.dataMultipliers, best) >= 8) ++highPlatforms;
        EXPECT_LE(SkinFor(characters.dataCharacters, WorstYears(level)), skin - 4);
    }
    // Eras are skins + 1: era 5-6 on level 1, era 9-10 on level 19.
    EXPECT_GE(skins[1], 4);
    EXPECT_LE(skins[1], 5);
    EXPECT_GE(skins[19], 8);
    EXPECT_LE(skins[19], 9);
    EXPECT_GE(highPlatforms * 5, platformLevels * 4) << highPlatforms << " of " << platformLevels;
}

// Along a good run every row of two gates is a choice: at least one of them helps and they are not worth
// the same, so picking the wrong one always costs something.
TEST(LevelBalance, EveryRowOfTwoGatesIsARealChoice) {
    for (int number = 1; number <= kLevelCount; ++number) {
        const LevelData level = Level(number);
        int years = kStartYears;
        for (const Row& row : Rows(level)) {
            SCOPED_TRACE(::testing::Message() << "level " << number << ", row at z " << row.z);
            std::vector<int> outcomes;
            for (const LevelGate* gate : row.gates) outcomes.push_back(Apply(years, *gate));
            if (row.gates.size() == 2) {
                EXPECT_TRUE(NeverCostsYears(*row.gates[0]) || NeverCostsYears(*row.gates[1]));
                EXPECT_NE(outcomes[0], outcomes[1]);
            }
            if (CanSteerAround(Obstacles(level, row), false)) outcomes.push_back(years);
            if (!outcomes.empty()) years = *std::max_element(outcomes.begin(), outcomes.end());
        }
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

// New things come one at a time: traps (x6 months, /2) from level 3, sliding gates from level 5. The first
// boss holds no trap: it is where the upgrades have to pay off, and a trap that floors the years would
// wipe out the years bought.
TEST(LevelBalance, TracksGrowAndTrapsAndSlidingGatesComeLater) {
    float previous = 0.0f;
    for (int number = 1; number <= kLevelCount; ++number) {
        SCOPED_TRACE(number);
        const LevelData level = Level(number);
        EXPECT_GT(level.length, previous);
        previous = level.length;
        const bool slides = std::any_of(level.gates.begin(), level.gates.end(), [](const LevelGate& g) {
            return g.typeMotion == game::TypeMotion::Motion;
        });
        EXPECT_EQ(slides, number >= 5);
        const bool traps = std::any_of(level.gates.begin(), level.gates.end(), IsTrap);
        EXPECT_EQ(traps, number >= 3 && number != 10);
    }
    EXPECT_NEAR(Level(1).length, 60.0f, 5.0f);
    EXPECT_NEAR(Level(19).length, 160.0f, 5.0f);
}

// The simulator plays the shipped levels as the bots would, fixed seeds and all: the curve's main claims
// hold in play, not only in the arithmetic above.
class LevelBalancePlay : public ::testing::Test {
protected:
    LevelBalancePlay() : level_(spdlog::get_level()) { spdlog::set_level(spdlog::level::off); }
    ~LevelBalancePlay() override { spdlog::set_level(level_); }

private:
    spdlog::level::level_enum level_;
};

TEST_F(LevelBalancePlay, TheSimulatorShowsTheCurve) {
    using Steering = AutoplayBot::Steering;
    Simulator simulator;
    auto play = [&](int level, Steering steering, int run, int upgrades = 0) {
        const SimulationResult result =
            simulator.Run({level, steering, SimulationSeed(level, steering, run), upgrades});
        EXPECT_NE(result.result, "error");
        EXPECT_NE(result.result, "timeout");
        return result;
    };
    // Best beats random on every level tried, and its era climbs from the first level to the last
    // platform level.
    std::map<int, int> bestEra;
    for (const int level : {1, 5, 10, 14, 19, 20}) {
        SCOPED_TRACE(level);
        const SimulationResult best = play(level, Steering::kBest, 0);
        EXPECT_EQ(best.result, "win");
        bestEra[level] = best.charID + 1;
        for (int run = 0; run < 2; ++run) {
            const SimulationResult random = play(level, Steering::kRandom, run);
            EXPECT_GT(best.years, random.years) << "random run " << run;
        }
    }
    EXPECT_LE(bestEra[1], 6);
    EXPECT_GE(bestEra[19], 9);
    EXPECT_GT(bestEra[19], bestEra[1]);
    // A straight run meets the bad gates in the middle of both boss levels and loses.
    for (const int level : {10, 20}) {
        SCOPED_TRACE(level);
        EXPECT_EQ(play(level, Steering::kCareless, 0).result, "lose");
    }
    // The economy matters: ten levels of both upgrades win the first boss for random runs that lose it
    // without them.
    int winsPlain = 0;
    int winsUpgraded = 0;
    for (int run = 0; run < 4; ++run) {
        winsPlain += play(10, Steering::kRandom, run).result == "win" ? 1 : 0;
        winsUpgraded += play(10, Steering::kRandom, run, 10).result == "win" ? 1 : 0;
    }
    EXPECT_GT(winsUpgraded, winsPlain);
}

}  // namespace
}  // namespace content
