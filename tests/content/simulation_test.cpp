/*
 * Checks the level simulator at two depths: single runs made directly on a simulator, and the
 * whole command with its worker processes, output file and exit codes. A run is given by level,
 * steering, seed and upgrades, and the same four values must give the same row whatever ran before
 * it. Rows are read back as CSV columns by position, so a change in column order has to be carried
 * into the indexes used here.
 */
#include "content/simulation.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "content_fixture.h"
#include "engine/core/debug.h"

namespace content {
namespace {

using content::testing::ReadFile;
using Steering = AutoplayBot::Steering;

// The simulator leaves the services out, so the game's fronts would log on every test.
class SimulationTest : public ::testing::Test {
protected:
    // The old level is saved in the initializer, before the body turns logging off, and the
    // destructor puts it back for the tests that follow.
    SimulationTest() : level_(spdlog::get_level()) { spdlog::set_level(spdlog::level::off); }
    ~SimulationTest() override { spdlog::set_level(level_); }

private:
    spdlog::level::level_enum level_;
};

std::vector<std::string> Fields(const std::string& row) {
    std::vector<std::string> fields;
    std::stringstream in(row);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(field);
    // getline yields nothing after a final comma, so the empty last column is added by hand:
    // "a,b," gives three fields, not two. An empty row gives none.
    if (!row.empty() && row.back() == ',') fields.emplace_back();
    return fields;
}

// A folder of the test's own, removed afterwards.
class TempFolder {
public:
    TempFolder()
        : path_(std::filesystem::temp_directory_path() /
                ("epoch-simulation-" + std::to_string(std::random_device{}()))) {
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        // The error_code overload reports a failure instead of throwing, which matters in a
        // destructor.
        std::filesystem::remove_all(path_, ignored);
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

TEST_F(SimulationTest, SameSeedGivesTheSameRowAfterOtherRuns) {
    // One simulator serves all four runs, so state left by an earlier run could show as a
    // different row.
    Simulator simulator;
    const SimulationRun replayed{11, Steering::kBest, 7, 0};
    const std::string row = SimulationCsvRow(simulator.Run(replayed));
    // A boss fight in between (slow motion, pooled shots) leaves nothing behind that changes the replay.
    simulator.Run({10, Steering::kRandom, 3, 0});
    simulator.Run({1, Steering::kRandom, 8, 0});
    EXPECT_EQ(SimulationCsvRow(simulator.Run(replayed)), row);
    EXPECT_EQ(Fields(row)[9], "win") << row;
}

TEST_F(SimulationTest, BestLeavesAtLeastAsManyYearsAsRandomOrCareless) {
    Simulator simulator;
    int fewestRandom = INT_MAX;
    int best = 0;
    for (int run = 0; run < 5; ++run) {
        // The three policies share one seed within a pass, so only the steering differs. `best`
        // outlives the loop, and the last check uses its value from the fifth pass.
        const uint32_t seed = SimulationSeed(1, Steering::kRandom, run);
        best = simulator.Run({1, Steering::kBest, seed, 0}).years;
        const int random = simulator.Run({1, Steering::kRandom, seed, 0}).years;
        const int careless = simulator.Run({1, Steering::kCareless, seed, 0}).years;
        EXPECT_GE(best, random) << "seed " << seed;
        EXPECT_GE(best, careless) << "seed " << seed;
        fewestRandom = std::min(fewestRandom, random);
    }
    // Random gates really are other gates: some run of five misses the best choice.
    EXPECT_LT(fewestRandom, best);
}

TEST_F(SimulationTest, UpgradesRaiseTheYearsOfTheSameLane) {
    Simulator simulator;
    // Straight ahead takes the same gates whatever the years, and every gate keeps their order.
    const SimulationResult plain = simulator.Run({1, Steering::kCareless, 1, 0});
    const SimulationResult upgraded = simulator.Run({1, Steering::kCareless, 1, 10});
    EXPECT_GT(upgraded.years, plain.years);
    EXPECT_EQ(Fields(SimulationCsvRow(upgraded)).back(), "10");
}

TEST_F(SimulationTest, ARunThatCannotEndInTimeIsATimeout) {
    // A limit of 2.0 is too short to reach the end of level 1, so the run is cut off and still has
    // to yield a row.
    Simulator simulator(2.0);
    const SimulationResult result = simulator.Run({1, Steering::kBest, 1, 0});
    EXPECT_EQ(result.result, "timeout");
    EXPECT_EQ(Fields(SimulationCsvRow(result))[9], "timeout");
}

// The command's output, from worker processes: one file whatever their number.
TEST_F(SimulationTest, RunsFileIsTheSameForAnyNumberOfWorkers) {
    TempFolder folder;
    SimulationOptions options;
    options.levels = "10-11";
    options.runs = 2;
    options.policy = "all";
    std::string files[2];
    for (const int jobs : {1, 4}) {
        options.jobs = jobs;
        // Each worker count writes to its own folder, so the second pass can't overwrite the first
        // file.
        options.outDir = (folder.path() / std::to_string(jobs)).string();
        std::ostringstream out, err;
        ASSERT_EQ(RunSimulations(options, out, err), 0) << err.str();
        EXPECT_EQ(err.str(), "");
        EXPECT_NE(out.str().find("careless"), std::string::npos) << out.str();
        files[jobs == 1 ? 0 : 1] = ReadFile(folder.path() / std::to_string(jobs) / "runs.csv");
    }
    EXPECT_EQ(files[0], files[1]);

    std::stringstream lines(files[0]);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, SimulationCsvHeader());
    std::vector<std::vector<std::string>> rows;
    while (std::getline(lines, line)) rows.push_back(Fields(line));
    // Two levels, three policies and two runs make 2 x 3 x 2 = 12 rows, grouped by level and then
    // by policy: row 8 is level 11, and 8 % 6 = 2 makes it random.
    ASSERT_EQ(rows.size(), 12u);
    const std::vector<std::string> order = {"best", "best", "random", "random", "careless", "careless"};
    for (size_t i = 0; i < rows.size(); ++i) {
        // Has to end the test on a mismatch, since the checks below index up to column 11.
        ASSERT_EQ(rows[i].size(), 13u) << i;
        EXPECT_EQ(rows[i][0], i < 6 ? "10" : "11");
        EXPECT_EQ(rows[i][2], order[i % 6]);
        // Level 10 ends at the boss: hit points, no platforms; level 11 the other way round.
        const bool boss = i < 6;
        EXPECT_EQ(rows[i][6].empty(), boss) << i;
        EXPECT_EQ(rows[i][7].empty(), boss) << i;
        EXPECT_EQ(rows[i][10].empty(), !boss) << i;
        EXPECT_EQ(rows[i][11].empty(), !boss) << i;
    }
}

TEST_F(SimulationTest, BadSettingsGiveOneMessageAndAnExitCode) {
    TempFolder folder;
    const auto file = folder.path() / "file";
    // The temporary stream closes at the end of this statement, so the plain file is on disk
    // before a case tries to use it as a folder.
    std::ofstream(file) << "x";
    struct Case {
        const char* what;
        SimulationOptions options;
        int code;
    };
    // Each case starts from the defaults with a usable folder and changes one setting, so a wrong
    // exit code points to that setting.
    auto with = [&](auto change) {
        SimulationOptions options;
        options.outDir = (folder.path() / "out").string();
        change(options);
        return options;
    };
    // Code 2 is for settings that are refused, code 1 for acceptable settings whose output folder
    // can't be made.
    const Case cases[] = {
        {"level 0", with([](auto& o) { o.levels = "0-3"; }), 2},
        {"past 1000", with([](auto& o) { o.levels = "1-1001"; }), 2},
        {"backwards", with([](auto& o) { o.levels = "5-2"; }), 2},
        {"not a number", with([](auto& o) { o.levels = "one"; }), 2},
        {"open range", with([](auto& o) { o.levels = "1-"; }), 2},
        {"no runs", with([](auto& o) { o.runs = 0; }), 2},
        {"unknown policy", with([](auto& o) { o.policy = "fast"; }), 2},
        {"no jobs", with([](auto& o) { o.jobs = 0; }), 2},
        {"no such upgrade", with([](auto& o) { o.upgrades = -1; }), 2},
        {"folder under a file", with([&](auto& o) { o.outDir = (file / "out").string(); }), 1},
    };
    for (const Case& c : cases) {
        std::ostringstream out, err;
        EXPECT_EQ(RunSimulations(c.options, out, err), c.code) << c.what;
        EXPECT_EQ(out.str(), "") << c.what;
        const std::string message = err.str();
        EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << c.what << ": " << message;
    }
    // The nine cases with code 2 all name this folder, so it stays absent only if the settings are
    // checked before it is created.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "out")) << "nothing is written for bad settings";
}

}  // namespace
}  // namespace content
