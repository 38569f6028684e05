/*
 * Plays chosen levels with a steering bot at a fixed frame step and reports how each run ended, as
 * CSV rows and a printed summary. RunSimulations checks the options, lists the tasks, forks the
 * workers and puts their files back together in task order. Each worker builds one Simulator,
 * which takes the engine through the start-up scene. Simulator::Run forks again for each run, so
 * Play works on an unused copy of that engine and its numbers come back through a pipe.
 * SimulationCsvHeader, SimulationCsvRow and PrintSummary must agree on the column order.
 */
#include "content/simulation.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <chrono>
#include <climits>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "content/scenes.h"
#include "content/table_files.h"
#include "engine/core/debug.h"
#include "engine/core/game_object.h"
#include "engine/core/random.h"
#include "engine/runtime/runtime.h"
#include "engine/storage/prefs.h"
#include "game/combat/fighter_controller.h"
#include "game/core/event_dispatcher.h"
#include "game/core/game_manager.h"
#include "game/progress/balance_tables.h"
#include "game/progress/data_tables.h"
#include "game/progress/database.h"
#include "game/run/map_manager.h"
#include "game/run/player_controller.h"
#include "game/run/run_rules.h"
#include "game/services/player_prefs.h"
#include "game/ui/game_ui_manager.h"

namespace content {

namespace {

constexpr float kStep = 1.0f / 60.0f;
// Frames for the start-up scene to wake the long-lived objects (the saved record, the tables).
constexpr int kStartupFrames = 3;

// splitmix64's finaliser: neighbouring inputs give unrelated seeds.
uint64_t Mix(uint64_t x) {
    // Unsigned arithmetic wraps at 64 bits, as the mixing needs. Without the addition an input of
    // 0 would come out as 0.
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

// ParseSteering compares against these names, so reading and writing a policy can't disagree. A
// new policy needs a case here, an entry in ParseSteering's list and one in the list
// RunSimulations uses for "all".
std::string_view SteeringName(AutoplayBot::Steering steering) {
    switch (steering) {
        case AutoplayBot::Steering::kBest:
            return "best";
        case AutoplayBot::Steering::kRandom:
            return "random";
        case AutoplayBot::Steering::kCareless:
            return "careless";
    }
    return "";
}

std::optional<AutoplayBot::Steering> ParseSteering(std::string_view name) {
    for (const auto steering :
         {AutoplayBot::Steering::kBest, AutoplayBot::Steering::kRandom, AutoplayBot::Steering::kCareless}) {
        if (name == SteeringName(steering)) return steering;
    }
    return std::nullopt;
}

// Depends only on level, policy and run, so a run keeps its seed however many workers share the
// tasks. Level 2, policy value 1 and run 5 pack to 0x0000000201000005; the fields stay apart while
// run is below 2^24.
uint32_t SimulationSeed(int level, AutoplayBot::Steering steering, int run) {
    const uint64_t key = (static_cast<uint64_t>(static_cast<uint32_t>(level)) << 32) |
                         (static_cast<uint64_t>(steering) << 24) | static_cast<uint32_t>(run);
    return static_cast<uint32_t>(Mix(key) >> 32);
}

int SimulationUpgradeLevels() {
    // Checked as the game checks it, so a broken table in --assets falls back to the shipped one here too.
    const TableFiles tables = LoadTableFiles();
    std::vector<game::DataUpgrade> rows;
    if (!game::ParseUpgradeTable(tables.upgrades.text, tables.upgrades.file, rows).empty()) return 0;
    return static_cast<int>(rows.size());
}

std::string_view SimulationCsvHeader() {
    return "level,map,policy,seed,years,charID,platform,multi,coins,result,heroHP,bossHP,upgrades";
}

// Boss runs leave platform and multi blank, other runs leave both HP fields blank, and
// PrintSummary tells a boss level by the blank platform. Nothing is quoted, so no value may hold a
// comma.
std::string SimulationCsvRow(const SimulationResult& r) {
    const std::string platform = r.boss ? "" : std::to_string(r.platform);
    const std::string multi = r.boss ? "" : std::to_string(r.multi);
    const std::string heroHP = r.boss ? fmt::format("{}", r.heroHP) : "";
    const std::string bossHP = r.boss ? fmt::format("{}", r.bossHP) : "";
    return fmt::format("{},{},{},{},{},{},{},{},{},{},{},{},{}", r.level, r.map, r.policy, r.seed, r.years,
                       r.charID, platform, multi, r.coins, r.result, heroHP, bossHP, r.upgrades);
}

struct Simulator::Game {
    Game() {
        game::EventDispatcher::ResetForNewRun();
        prefs = engine::Prefs::Open(":memory:");
        game::PlayerPrefs::SetStore(prefs.get());
        RegisterScenes(runtime.engine);
        // The bot only taps start and steers: the simulator reads the level's end and moves on itself.
        engine::GameObject& holder = engine::GameObject::Create("Autoplay");
        bot = holder.AddComponent<AutoplayBot>();
        bot->levelsToPlay = INT_MAX;
        bot->policy = AutoplayBot::Policy::kNext;
        engine::DontDestroyOnLoad(holder);
        // The services are left out on purpose; their fronts would each say so once as they wake.
        const auto level = spdlog::get_level();
        spdlog::set_level(spdlog::level::off);
        runtime.engine.LoadScene(kStartupSceneIndex);
        runtime.engine.RunFrames(kStartupFrames, kStep);
        spdlog::set_level(level);
    }
    // The store stays set during the shutdown and is unset before prefs is destroyed, so
    // PlayerPrefs is not left with a pointer to a freed store.
    ~Game() {
        runtime.engine.Shutdown();
        game::PlayerPrefs::SetStore(nullptr);
        game::EventDispatcher::ResetForNewRun();
    }

    // Declared first so that the store outlives the engine's shutdown, which may still save the record.
    std::unique_ptr<engine::Prefs> prefs;
    engine::Runtime runtime{true};
    engine::Ref<AutoplayBot> bot;
};

Simulator::Simulator(double timeLimitSeconds)
    : game_(std::make_unique<Game>()), timeLimitSeconds_(timeLimitSeconds) {}

Simulator::~Simulator() = default;

// What a run's process hands back: the result's numbers, all of fixed size.
struct PackedResult {
    // Travels through the pipe as raw bytes between two copies of one process, so it must stay
    // free of pointers and strings. outcome is an index into kOutcomes; the remaining fields of
    // the result are worked out again by Describe.
    int years, charID, platform, multi, coins, outcome;
    float heroHP, bossHP;
};

constexpr const char* kOutcomes[] = {"win", "lose", "timeout"};

SimulationResult Simulator::Run(const SimulationRun& run) {
    // Every run plays in a copy of this process taken before any level was played, so that nothing a run
    // leaves behind (pools, physics, the clocks' phase) reaches the next: a seed always replays the same.
    SimulationResult result;
    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return Failed(run);
    const pid_t pid = fork();
    if (pid < 0) {
        close(pipeEnds[0]);
        close(pipeEnds[1]);
        return Failed(run);
    }
    if (pid == 0) {
        close(pipeEnds[0]);
        const SimulationResult played = Play(run);
        int outcome = 0;
        while (outcome < 2 && played.result != kOutcomes[outcome]) ++outcome;
        const PackedResult packed{played.years, played.charID, played.platform, played.multi,
                                  played.coins, outcome,       played.heroHP,   played.bossHP};
        // _Exit skips destructors and the flushing of inherited stdio buffers, so the copy neither
        // shuts down the engine nor repeats pending output.
        const bool sent = write(pipeEnds[1], &packed, sizeof packed) == static_cast<ssize_t>(sizeof packed);
        std::_Exit(sent ? 0 : 1);
    }
    // The parent must drop its own write end; otherwise the pipe would never reach its end if the
    // child died early, and read would wait for ever.
    close(pipeEnds[1]);
    PackedResult packed{};
    size_t got = 0;
    // read may return only part of the bytes, so the loop gathers them; 0 means the child's end is
    // closed and a negative value is an error.
    while (got < sizeof packed) {
        const ssize_t n = read(pipeEnds[0], reinterpret_cast<char*>(&packed) + got, sizeof packed - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    close(pipeEnds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    // Both a full set of bytes and a normal exit with code 0 are required, so a crash or a short
    // write turns the run into an error.
    if (got != sizeof packed || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return Failed(run);
    result = Describe(run);
    result.years = packed.years;
    result.charID = packed.charID;
    result.platform = packed.platform;
    result.multi = packed.multi;
    result.coins = packed.coins;
    result.result = kOutcomes[std::clamp(packed.outcome, 0, 2)];
    result.heroHP = packed.heroHP;
    result.bossHP = packed.bossHP;
    return result;
}

// Fills in what is known before playing. Levels count from 1 here but from 0 in MapNumber and the
// saved record, so level 7 is passed on as 6. The result stays "timeout" until Play sees an end.
SimulationResult Simulator::Describe(const SimulationRun& run) {
    SimulationResult result;
    result.level = run.level;
    result.map = game::MapNumber(run.level - 1);
    result.boss = game::IsBossMap(result.map);
    result.policy = std::string(SteeringName(run.steering));
    result.seed = run.seed;
    result.upgrades = run.upgrades;
    result.result = "timeout";
    return result;
}

SimulationResult Simulator::Failed(const SimulationRun& run) {
    SimulationResult result = Describe(run);
    result.result = "error";
    return result;
}

// Plays one level to its end or the time limit. It changes the saved record, the bot and the
// random state of the process it runs in, so Run calls it only in a forked child.
SimulationResult Simulator::Play(const SimulationRun& run) {
    SimulationResult result = Describe(run);
    game::Database* database = game::Database::instance.Get();
    if (database == nullptr || !game_->bot) return result;
    database->database.currentLevel = run.level - 1;
    database->database.currentUpgradeTime = run.upgrades;
    database->database.currentUpgradeIncome = run.upgrades;
    game_->bot->seed = run.seed;
    game_->bot->steering = run.steering;
    // Seeded before the scene is loaded, so that the numbers drawn while it is built repeat as
    // well.
    engine::Random::InitState(run.seed);

    engine::Engine& engine = game_->runtime.engine;
    engine.LoadScene(kGameSceneIndex);
    engine.Frame(kStep);
    const game::PlayerController* hero = game::PlayerController::Instance.Get();
    // The limit is in simulated seconds, whatever the real speed. As a float 1/60 is rounded up a
    // little, so a limit of 60 s truncates to 3599 frames.
    const auto frames = static_cast<long>(timeLimitSeconds_ / static_cast<double>(kStep));
    bool endSeen = false;
    for (long frame = 0; frame < frames && hero != nullptr; ++frame) {
        engine.Frame(kStep);
        // Looked up again after each frame, since the frame may have destroyed the player; in that
        // case the loop ends and the result stays a timeout.
        hero = game::PlayerController::Instance.Get();
        if (hero == nullptr) break;
        // The years as they reach the end point, before the platforms' count-down eats them.
        if (hero->isEnding && !endSeen) {
            endSeen = true;
            result.years = hero->currentScore;
            result.charID = hero->currentCharID;
            result.platform = hero->MultiID();
        }
        const game::GameUIManager* ui = game::GameUIManager::Instance.Get();
        if (ui == nullptr || !ui->levelEnded()) continue;
        result.multi = hero->currentMultiID;
        const game::GameManager* manager = game::GameManager::Instance.Get();
        result.coins = manager != nullptr ? manager->rewardCoin : 0;
        // A level without a boss counts as won as soon as it ends; only boss levels can give
        // "lose".
        if (!result.boss) {
            result.result = "win";
            return result;
        }
        const auto* heroSide = hero->GetComponent<game::FighterController>();
        const game::FighterController* bossSide =
            game::MapManager::Instance ? game::MapManager::Instance->boss.Get() : nullptr;
        // A side without a fighter counts as 0 HP. The hero's HP alone decides: 12.5 left is a
        // win, 0 is a loss, and the boss's HP is just reported.
        result.heroHP = heroSide != nullptr ? heroSide->currentHP : 0.0f;
        result.bossHP = bossSide != nullptr ? bossSide->currentHP : 0.0f;
        result.result = result.heroHP > 0.0f ? "win" : "lose";
        return result;
    }
    // Out of time: what the hero holds now.
    if (hero != nullptr && !endSeen) {
        result.years = hero->currentScore;
        result.charID = hero->currentCharID;
        result.platform = hero->MultiID();
    }
    if (hero != nullptr) result.multi = hero->currentMultiID;
    if (const game::GameManager* manager = game::GameManager::Instance.Get())
        result.coins = manager->rewardCoin;
    return result;
}

namespace {

using Steering = AutoplayBot::Steering;

constexpr int kMaxLevel = 1000;
// More workers than this is a typing error, not a machine.
constexpr int kMaxJobs = 1024;

struct LevelRange {
    int first = 0;
    int last = 0;
};

// The whole text must be a number: "12x", an empty text, " 5" and "+5" are refused, and so is a
// value too large for int.
std::optional<int> ParseNumber(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// "A-B" or "A", both within 1..kMaxLevel and A <= B.
std::optional<LevelRange> ParseLevels(std::string_view text) {
    // Without a dash, substr takes the whole text and last copies first: "5" gives 5 to 5, "3-8"
    // gives 3 to 8. A leading dash leaves the first part empty, so "-4" is refused.
    const size_t dash = text.find('-');
    const auto first = ParseNumber(text.substr(0, dash));
    const auto last = dash == std::string_view::npos ? first : ParseNumber(text.substr(dash + 1));
    if (!first || !last || *first < 1 || *last > kMaxLevel || *first > *last) return std::nullopt;
    return LevelRange{*first, *last};
}

struct Task {
    int level;
    Steering steering;
    int run;
};

// Plays the tasks `worker`, `worker + jobs`, ... and writes their rows, in that order, to `piece`.
int RunWorker(const std::vector<Task>& tasks, size_t worker, size_t jobs, int upgrades, double timeLimit,
              const std::filesystem::path& piece) {
    engine::Debug::SetLevel("error");
    std::ofstream file(piece, std::ios::binary | std::ios::trunc);
    if (!file) return 1;
    Simulator simulator(timeLimit);
    // Strides by the worker count: with 10 tasks and 4 workers, worker 1 plays tasks 1, 5 and 9.
    // This spreads the levels over the workers and fixes which file holds each row.
    for (size_t i = worker; i < tasks.size(); i += jobs) {
        const Task& task = tasks[i];
        const SimulationRun run{task.level, task.steering,
                                SimulationSeed(task.level, task.steering, task.run), upgrades};
        const SimulationResult result = simulator.Run(run);
        // A run whose process died has no row to give; the whole output is then incomplete.
        if (result.result == "error") return 1;
        file << SimulationCsvRow(result) << '\n';
    }
    // Flushed before the check, because a write error in the stream's destructor would go
    // unnoticed.
    file.flush();
    return file ? 0 : 1;
}

// Takes a copy because it sorts. An even count averages the middle two, so 4, 1, 3, 2 give 2.5; no
// values give 0.
double Median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2.0;
}

// The fields of a runs.csv row, by column.
std::vector<std::string> SplitRow(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        const size_t comma = line.find(',', start);
        // Blank fields are kept so that columns don't shift: "a,,b" gives three. At the last field
        // comma is npos, and substr stops at the line's end.
        fields.push_back(line.substr(start, comma - start));
        if (comma == std::string::npos) return fields;
        start = comma + 1;
    }
}

// Prints one line for each stretch of tasks with equal level and policy. rows[i] must belong to
// tasks[i], and equal tasks must stand together, or a group would be printed in pieces.
void PrintSummary(const std::vector<Task>& tasks, const std::vector<std::string>& rows, std::ostream& out) {
    // Columns of runs.csv.
    enum { kLevel, kMap, kPolicy, kSeed, kYears, kCharID, kPlatform, kMulti, kCoins, kResult };
    out << fmt::format("{:>5} {:>3} {:<8} {:>4} {:>5} {:>8} {:>5} {:>8} {:>6} {:>8}\n", "level", "map",
                       "policy", "runs", "win%", "years", "era", "platform", "coins", "timeouts");
    size_t i = 0;
    while (i < tasks.size()) {
        size_t end = i;
        while (end < tasks.size() && tasks[end].level == tasks[i].level &&
               tasks[end].steering == tasks[i].steering)
            ++end;
        int wins = 0;
        int timeouts = 0;
        std::vector<double> years, eras, platforms, coins;
        std::string map;
        bool boss = false;
        for (size_t r = i; r < end; ++r) {
            const auto fields = SplitRow(rows[r]);
            if (fields.size() <= kResult) continue;
            map = fields[kMap];
            wins += fields[kResult] == "win" ? 1 : 0;
            timeouts += fields[kResult] == "timeout" ? 1 : 0;
            years.push_back(std::stod(fields[kYears]));
            eras.push_back(std::stod(fields[kCharID]) + 1.0);
            // Rows of one group share a level and so a map, which makes the last row's answer good
            // for the whole group.
            boss = fields[kPlatform].empty();
            if (!boss) platforms.push_back(std::stod(fields[kPlatform]));
            coins.push_back(std::stod(fields[kCoins]));
        }
        const double runs = static_cast<double>(end - i);
        out << fmt::format(
            "{:>5} {:>3} {:<8} {:>4} {:>4.0f}% {:>8g} {:>5g} {:>8} {:>6g} {:>8}\n", tasks[i].level, map,
            SteeringName(tasks[i].steering), end - i, 100.0 * wins / runs, Median(years), Median(eras),
            boss ? std::string("-") : fmt::format("{:g}", Median(platforms)), Median(coins), timeouts);
        i = end;
    }
}

}  // namespace

// Returns 2 for a bad option, 1 when writing or a worker fails and 0 on success. The options are
// checked before the output directory is touched, so a typing error leaves an old runs.csv alone.
int RunSimulations(const SimulationOptions& options, std::ostream& out, std::ostream& err) {
    const auto levels = ParseLevels(options.levels);
    if (!levels) {
        err << fmt::format("simulate: --levels '{}' is not A-B or A with 1 <= A <= B <= {}\n", options.levels,
                           kMaxLevel);
        return 2;
    }
    if (options.runs < 1) {
        err << "simulate: --runs must be at least 1\n";
        return 2;
    }
    if (options.jobs < 1 || options.jobs > kMaxJobs) {
        err << fmt::format("simulate: --jobs must be from 1 to {}\n", kMaxJobs);
        return 2;
    }
    std::vector<Steering> steerings;
    if (options.policy == "all") {
        steerings = {Steering::kBest, Steering::kRandom, Steering::kCareless};
    } else if (const auto one = ParseSteering(options.policy)) {
        steerings = {*one};
    } else {
        err << fmt::format("simulate: unknown --policy '{}' (best, random, careless or all)\n",
                           options.policy);
        return 2;
    }
    const int upgradeLevels = SimulationUpgradeLevels();
    if (options.upgrades < 0 || options.upgrades >= upgradeLevels) {
        err << fmt::format("simulate: --upgrades must be from 0 to {}\n", upgradeLevels - 1);
        return 2;
    }

    const std::filesystem::path dir(options.outDir);
    std::error_code error;
    std::filesystem::create_directories(dir, error);
    const std::filesystem::path csv = dir / "runs.csv";
    // Opened before any level is played, so a path that can't be written shows up at once and not
    // after a long simulation.
    std::ofstream file(csv, std::ios::binary | std::ios::trunc);
    if (error || !file) {
        err << fmt::format("simulate: cannot write {}{}\n", csv.string(),
                           error ? ": " + error.message() : std::string());
        return 1;
    }

    // In the order of the output: level, policy, run.
    std::vector<Task> tasks;
    for (int level = levels->first; level <= levels->last; ++level) {
        for (const Steering steering : steerings) {
            for (int run = 0; run < options.runs; ++run) tasks.push_back({level, steering, run});
        }
    }
    // No more workers than tasks, so 3 tasks with 8 jobs start 3. The checks above leave at least
    // one task, so the modulo by workers below never divides by zero.
    const size_t workers = std::min(tasks.size(), static_cast<size_t>(options.jobs));
    auto workerFile = [&](size_t worker) { return dir / fmt::format(".runs-worker-{}.csv", worker); };

    const auto started = std::chrono::steady_clock::now();
    // One engine per process: every worker is a child of its own.
    out.flush();
    err.flush();
    // Text still buffered at a fork is copied into the child and could be printed again from
    // there.
    std::fflush(nullptr);
    std::vector<pid_t> children;
    bool forkFailed = false;
    for (size_t worker = 0; worker < workers; ++worker) {
        const pid_t pid = fork();
        if (pid == 0)
            std::_Exit(RunWorker(tasks, worker, workers, options.upgrades, options.timeLimitSeconds,
                                 workerFile(worker)));
        if (pid < 0) {
            forkFailed = true;
            break;
        }
        children.push_back(pid);
    }
    bool workersFailed = forkFailed;
    // Every started child is waited for, even after a failed fork, so none is still writing when
    // its file is read or removed.
    for (const pid_t pid : children) {
        int status = 0;
        if (waitpid(pid, &status, 0) != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
            workersFailed = true;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();

    // Worker w wrote tasks w, w + workers, ... in order, so reading the pieces in turn restores the order.
    std::vector<std::ifstream> pieces;
    for (size_t worker = 0; worker < workers; ++worker)
        pieces.emplace_back(workerFile(worker), std::ios::binary);
    std::vector<std::string> rows(tasks.size());
    for (size_t i = 0; i < tasks.size() && !workersFailed; ++i) {
        // A missing line marks the whole set as failed, as does a piece that could not be opened,
        // because getline fails on both.
        if (!std::getline(pieces[i % workers], rows[i])) workersFailed = true;
    }
    pieces.clear();
    for (size_t worker = 0; worker < workers; ++worker) std::filesystem::remove(workerFile(worker), error);
    if (workersFailed) {
        err << (forkFailed ? "simulate: cannot start the worker processes\n"
                           : "simulate: a worker process failed; runs.csv is incomplete\n");
        return 1;
    }

    file << SimulationCsvHeader() << '\n';
    for (const std::string& row : rows) file << row << '\n';
    // The flush brings write errors to light before success is reported.
    file.flush();
    if (!file) {
        err << fmt::format("simulate: cannot write {}\n", csv.string());
        return 1;
    }
    PrintSummary(tasks, rows, out);
    out << fmt::format("{} level runs in {:.1f} s with {} worker processes; rows in {}\n", tasks.size(),
                       seconds, workers, csv.string());
    return 0;
}

}  // namespace content
