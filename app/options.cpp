/*
 * Turns the command line into an Options value and refuses combinations that could not run. Flags
 * and options are bound to the fields of Options, so parsing fills them directly and an absent
 * option keeps its default. The three tool commands instead keep their words unparsed, and those
 * words are collected once parsing has succeeded. Checks that involve several options come last,
 * when the values are final.
 */
#include "app/options.h"

#include <CLI/CLI.hpp>
#include <iostream>

#include "app/version.h"

namespace app {

namespace {

// A whole number from `low` to `high`; a word that is no number at all is told apart from one out of range.
CLI::Validator WholeNumber(int low, int high) {
    // The check runs on the raw text before it is converted, and the second argument is the range
    // shown in the help text.
    return CLI::Validator(
        [low, high](std::string& input) -> std::string {
            // Wider than the int bounds, so a number too big for int is still read and reported as
            // out of range: 3000000000 for --frames fails against 1073741824, not as a malformed
            // word.
            long long value = 0;
            if (!CLI::detail::lexical_cast(input, value)) return "'" + input + "' is not a whole number";
            if (value < low || value > high)
                return "'" + input + "' is not in range " + std::to_string(low) + " to " +
                       std::to_string(high);
            // An empty message means the word is accepted.
            return {};
        },
        "INT in [" + std::to_string(low) + " - " + std::to_string(high) + "]");
}

// The words of a tool command; --data-dir may also come after them.
std::vector<std::string> CommandWords(const CLI::App& command, Options& options) {
    // Works on a copy, so the parsed command keeps its own list.
    std::vector<std::string> words = command.remaining();
    // Stops one short of the end because the option needs a value after it; a trailing --data-dir
    // stays among the words for the command to judge. From "list --data-dir /tmp/x" the folder
    // becomes /tmp/x and "list" remains. Only the first pair is taken.
    for (size_t i = 0; i + 1 < words.size(); ++i) {
        if (words[i] == "--data-dir") {
            // Replaces a folder given before the command's name, since that one was stored during
            // parsing.
            options.dataDir = words[i + 1];
            words.erase(words.begin() + static_cast<long>(i), words.begin() + static_cast<long>(i) + 2);
            break;
        }
    }
    return words;
}

}  // namespace

// On an early exit the options may be partly filled, so the caller must not use them.
std::optional<int> ParseOptions(int argc, char** argv, Options& options) {
    CLI::App cli{"Epoch Dash: steer the runner through the gates of time."};
    cli.set_version_flag("--version", std::string("epoch-dash ") + kVersion);
    cli.add_flag("--headless", options.headless, "Run without window or sound, stepping a fixed 1/60 s");
    cli.add_option("--data-dir", options.dataDir, "Folder for saves and logs (default: XDG data home)");
    cli.add_option("--seed", options.seed, "Seed of the random generator, so that a run replays exactly");
    cli.add_option("--frames", options.frames, "Stop after this many frames")->check(WholeNumber(0, 1 << 30));
    cli.add_option(
        "--screenshot", options.screenshot,
        "Render frame N (--frames, default 1, counted from the start screen) offscreen to this PNG");
    cli.add_option("--autoplay", options.autoplay, "Let the bot play this many levels, one JSON line each")
        ->check(WholeNumber(1, 1 << 20));
    cli.add_option("--autoplay-policy", options.autoplayPolicy,
                   "At the end of a won level the bot takes: next, ads or mixed (default)")
        ->check(CLI::IsMember({"next", "ads", "mixed"}));
    cli.add_flag("--autoplay-buy", options.autoplayBuy,
                 "The bot buys the cheapest affordable upgrade before each run");
    cli.add_flag("--debug", options.debug, "Show the tester's controls (a button that adds coins)");
    cli.add_option("--scene", options.scene, "Open this scene: game (default) or meter, the timing meter")
        ->check(CLI::IsMember({"game", "meter"}));
    cli.add_option("--dump-ui", options.dumpUi,
                   "Write the interface's widgets as JSON to FILE when the run ends");
    cli.add_option("--level", options.level, "Start at this displayed level (1 and up)")
        ->check(WholeNumber(1, 1 << 30));
    cli.add_option("--assets", options.assets, "Read balance tables and level files from DIR first")
        ->check(CLI::ExistingDirectory);
    cli.add_option("--ads", options.adsFile,
                   "Settings of the simulated ad network (default: ads.json in the data folder)")
        ->check(CLI::ExistingFile);
    // Has no file check, unlike --ads, because the value may be a URL.
    cli.add_option(
        "--remote", options.remoteSource,
        "Remote settings document: a file or an http(s) URL (default: remote_url in settings.json)");
    cli.add_flag("--offline", options.offline, "Act as if the device had no network");
    cli.add_flag("--stats", options.stats, "Print the frames drawn and the frame times at exit");
    cli.add_option("--log-level", options.logLevel, "trace, debug, info, warn, error or off")
        ->check(CLI::IsMember({"trace", "debug", "info", "warn", "error", "off"}));

    CLI::App* prefs = cli.add_subcommand("prefs",
                                         "Read and edit the preference store: list | get KEY | "
                                         "set KEY VALUE [--int|--float|--text] | delete KEY");
    CLI::App* events = cli.add_subcommand("events",
                                          "Print the stored analytics events: [--tail N] [--name NAME] "
                                          "[--json] | --user");
    CLI::App* simulate =
        cli.add_subcommand("simulate",
                           "Play levels many times headless and write the balance: --levels A-B --runs N "
                           "--policy best|random|careless|all --jobs N --upgrades N --out DIR");
    // Everything after the command's name belongs to the command.
    prefs->prefix_command();
    events->prefix_command();
    simulate->prefix_command();
    // The command lists its own options.
    simulate->set_help_flag();
    try {
        cli.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // Help and version arrive here too, as the library throws them as parse errors: exit
        // prints their text and returns 0, while bad input gives a nonzero code. Even the 0 ends
        // the program, because main tests whether a code is present, not its value.
        return cli.exit(error);
    }
    // Must precede the empty-name check below, because collecting the words can still change the
    // data folder.
    if (prefs->parsed()) options.prefsCommand = CommandWords(*prefs, options);
    if (events->parsed()) options.eventsCommand = CommandWords(*events, options);
    if (simulate->parsed()) options.simulateCommand = simulate->remaining();
    if (options.dataDir && options.dataDir->empty()) {
        // An empty name would quietly mean the current folder, which nobody asks for on purpose.
        std::cerr << "--data-dir needs a folder, not an empty name\n";
        return 2;
    }
    // Tests presence, not content: "prefs" with no further words holds an empty list and still
    // counts as a command.
    const bool command = options.prefsCommand || options.eventsCommand || options.simulateCommand;
    // A screenshot run is exempt because it ends by itself, drawing frame 1 when --frames is
    // absent. An explicit --frames 0 is refused like a missing one.
    if (!command && options.headless && options.frames == 0 && options.autoplay == 0 && !options.screenshot) {
        // Nobody can tap a headless game, so it would wait on its start screen for ever.
        std::cerr << "--headless needs --frames N or --autoplay N: without either the run would never end\n";
        return 2;
    }
    return std::nullopt;
}

}  // namespace app
