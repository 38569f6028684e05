#include "app/options.h"

#include <CLI/CLI.hpp>

#include "app/version.h"

namespace app {

std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
    CLI::App cli{"Epoch Dash: steer the runner through the gates of time."};
    cli.set_version_flag("--version", std::string("epoch-dash ") + kVersion);
    cli.add_flag("--headless", options.headless, "Run without window or sound, stepping a fixed 1/60 s");
    cli.add_option("--data-dir", options.dataDir, "Folder for saves and logs (default: XDG data home)");
    cli.add_option("--seed", options.seed, "Seed of the random generator, so that a run replays exactly");
    cli.add_option("--frames", options.frames, "Stop after this many frames")->check(CLI::Range(0, 1 << 30));
    cli.add_option("--screenshot", options.screenshot, "Render frame N (--frames, default 1) offscreen to this PNG");
    cli.add_option("--log-level", options.logLevel, "trace, debug, info, warn, error or off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}));
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        return cli.exit(error);
    }
    return std::nullopt;
}

}  // namespace app
