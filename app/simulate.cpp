#include "app/simulate.h"

#include <CLI/CLI.hpp>
#include <algorithm>
#include <thread>

#include "content/simulation.h"

namespace app {

int RunSimulateCommand(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    CLI::App cli{"Play levels many times headless and write the balance to DIR/runs.csv", "simulate"};
    content::SimulationOptions options;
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
        out << cli.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        err << "simulate: " << error.what() << '\n';
        return 2;
    }
    return content::RunSimulations(options, out, err);
}

}  // namespace app
