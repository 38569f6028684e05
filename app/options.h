#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/net/service_settings.h"

namespace app {

// What the command line asked for.
struct Options {
    bool headless = false;
    std::optional<std::filesystem::path> dataDir;
    std::optional<uint32_t> seed;
    // 0: until quit.
    int frames = 0;
    std::string logLevel = "info";
    // Render frame `frames` (default 1) without a display and write it here as PNG.
    std::optional<std::filesystem::path> screenshot;
    // Levels the bot plays by itself; 0: a person plays.
    int autoplay = 0;
    // What the bot takes at the end of a won level: "next", "ads" or "mixed".
    std::string autoplayPolicy = "mixed";
    // The bot buys the cheapest affordable upgrade on each start screen.
    bool autoplayBuy = false;
    // The tester's controls in the game scene (a button that adds coins).
    bool debug = false;
    // "game" (default) or "meter": the tester's timing meter instead of the game.
    std::string scene = "game";
    // Where to write the interface's widgets as JSON when the run ends.
    std::optional<std::filesystem::path> dumpUi;
    // The displayed level to start at (the saved counter becomes level - 1).
    std::optional<int> level;
    std::optional<std::filesystem::path> assets;
    // The simulated ad network's settings (default: ads.json in the data folder).
    std::optional<std::filesystem::path> adsFile;
    // Where remote settings come from: a file path or an http(s) URL (default: remote_url of settings.json).
    std::optional<std::string> remoteSource;
    // The services' settings when the program has them already (the browser fetches them beside the
    // page); otherwise settings.json in the data folder. Not a command-line option.
    std::optional<platform::ServiceSettings> serviceSettings;
    // The device reports no network, whatever its interfaces say.
    bool offline = false;
    // `epoch-dash prefs ...`: the words after "prefs".
    std::optional<std::vector<std::string>> prefsCommand;
    // Print the frames drawn and the frame times (median, 99th percentile, maximum) at exit.
    bool stats = false;
    // `epoch-dash simulate ...`: the words after "simulate".
    std::optional<std::vector<std::string>> simulateCommand;
    // `epoch-dash events ...`: the words after "events".
    std::optional<std::vector<std::string>> eventsCommand;
};

// Parses argv; returns an exit code when the program should stop at once (help, version, bad input).
std::optional<int> ParseOptions(int argc, char** argv, Options& options);

}  // namespace app
