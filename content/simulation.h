#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "content/autoplay_bot.h"

namespace content {

// One headless play of a level, for the balance: which level, how it is steered, and the seed that
// decides both the game's draws and the bot's.
struct SimulationRun {
    int level = 1;  // 1-based, as the player counts
    AutoplayBot::Steering steering = AutoplayBot::Steering::kBest;
    uint32_t seed = 0;
    // Both upgrades start at this level.
    int upgrades = 0;
};

struct SimulationResult {
    int level = 1;
    int map = 1;
    std::string policy;
    uint32_t seed = 0;
    bool boss = false;
    // What the hero brought to the end point (or had when time ran out).
    int years = 0;
    int charID = 0;
    // Platform levels: the platform the years reach and the one the hero stopped on.
    int platform = 0;
    int multi = 0;
    // Coins picked up during the level, before the payout.
    int coins = 0;
    // "win", "lose" or "timeout"; "error" when the run's process failed.
    std::string result;
    // Boss levels: both sides' hit points when the fight ended.
    float heroHP = 0.0f;
    float bossHP = 0.0f;
    int upgrades = 0;
};

std::string_view SteeringName(AutoplayBot::Steering steering);
std::optional<AutoplayBot::Steering> ParseSteering(std::string_view name);
// A seed that depends only on the level, the steering and the run's index.
uint32_t SimulationSeed(int level, AutoplayBot::Steering steering, int run);

// How many levels each upgrade has (rows of the upgrade table); 0 when the table cannot be read.
int SimulationUpgradeLevels();

// The header and one row of runs.csv (no line end).
std::string_view SimulationCsvHeader();
std::string SimulationCsvRow(const SimulationResult& result);

// A headless game that plays one level after another without the loading screen or the popups: the game
// scene is loaded afresh for every run. Owns the process's engine while it lives, so there is at most one.
class Simulator {
public:
    // A run that has not ended after `timeLimitSeconds` of simulated time is a timeout.
    explicit Simulator(double timeLimitSeconds = 300.0);
    ~Simulator();
    Simulator(const Simulator&) = delete;
    Simulator& operator=(const Simulator&) = delete;

    SimulationResult Run(const SimulationRun& run);

private:
    SimulationResult Play(const SimulationRun& run);
    static SimulationResult Describe(const SimulationRun& run);
    static SimulationResult Failed(const SimulationRun& run);

    struct Game;
    std::unique_ptr<Game> game_;
    double timeLimitSeconds_;
};

// The balance command's settings, as words from the command line.
struct SimulationOptions {
    std::string levels = "1-20";  // "A-B" or "A", 1 to 1000
    int runs = 50;
    std::string policy = "all";  // best, random, careless or all
    int jobs = 1;
    int upgrades = 0;
    std::string outDir;
    double timeLimitSeconds = 300.0;
};

// Plays every (level, policy, run) in `jobs` worker processes, each with an engine of its own, writes
// outDir/runs.csv in that order whatever the scheduling, and prints a summary per level and policy.
// Returns 0, 2 for bad settings or 1 when the output cannot be written or a worker failed; every failure
// is one line on `err`.
int RunSimulations(const SimulationOptions& options, std::ostream& out, std::ostream& err);

}  // namespace content
