/*
 * Turns the words of the simulate command into simulation options, runs the simulations and picks
 * the exit code. After a successful run it reads the written runs.csv back and reports each row
 * that timed out.
 */
#include "app/simulate.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/level_watchdog.h"
#include "content/simulation.h"

namespace app {

namespace {

// Splits at plain commas, with no quoting. An empty field in the middle is kept, but one after a
// final comma is not: "a,,b" gives three fields and "a,b," gives two.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    std::istringstream row(line);
    for (std::string field; std::getline(row, field, ',');) fields.push_back(field);
    return fields;
}

// A run that timed out is a level that never ended: one line for each on `err`, and whether there was any.
bool ReportTimeouts(const std::filesystem::path& runs, double limitSeconds, std::ostream& err) {
    // Columns are found by name in the simulation's own header, so their order may change without
    // touching this code.
    const std::vector<std::string> header = Fields(std::string(content::SimulationCsvHeader()));
    auto column = [&header](std::string_view name) {
        return static_cast<size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    const size_t result = column("result");
    bool any = false;
    std::ifstream in(runs);
    std::string line;
    // Skips the header row. If the file cannot be opened, this read and the loop's both fail and
    // the result is false.
    std::getline(in, line);
    while (std::getline(in, line)) {
        const std::vector<std::string> fields = Fields(line);
        // A row too short to have a result, such as a blank line, is passed over.
        if (fields.size() <= result || fields[result] != "timeout") continue;
        err << "simulate: level " << fields[column("level")] << " (policy " << fields[column("policy")]
            << ", seed " << fields[column("seed")] << ") has not ended after " << limitSeconds
            << " simulated seconds\n";
        any = true;
    }
    return any;
}

}  // namespace

int RunSimulateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App cli{"Play levels many times headless and write the balance to DIR/runs.csv", "simulate"};
    content::SimulationOptions options;
    // hardware_concurrency() may return 0 when the number is unknown, so at least one job is set.
    options.jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
    cli.add_option("--levels", options.levels, "Levels to play, A-B or A (1-1000)")->capture_default_str();
    cli.add_option("--runs", options.runs, "Runs of each level and policy")->capture_default_str();
    cli.add_option("--policy", options.policy, "Steering: best, random, careless or all")
        ->capture_default_str();
    cli.add_option("--jobs", options.jobs, "Worker processes (default: the number of cores)")
        ->capture_default_str();
    cli.add_option("--upgrades", options.upgrades, "Level of both upgrades at the start of every run")
        ->capture_default_str();
    cli.add_option("--out", options.outDir, "Folder for runs.csv")->required();
    try {
        // CLI11 takes the words last first.
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        cli.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so it must be caught first or asking for help would
        // end with code 2.
        out << cli.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        err << "simulate: " << error.what() << '\n';
        return 2;
    }
    const int code = content::RunSimulations(options, out, err);
    // The results are read only after a run that succeeded; any other code is returned unchanged.
    if (code == 0 &&
        ReportTimeouts(std::filesystem::path(options.outDir) / "runs.csv", options.timeLimitSeconds, err))
        return kStuckExitCode;
    return code;
}

}  // namespace app
