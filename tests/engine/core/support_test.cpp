/*
 * Checks the random generator, the choice of data folder and the log, which all rest on state
 * shared by the whole process: the generator's sequence, environment variables and the logger.
 * Each group has a fixture whose TearDown puts that state back or sets it to a fixed value, so a
 * test does not depend on what ran before it. Tests that need files use a folder named after the
 * suite and test, and remove it at the end.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "common/param_names.h"
#include "engine/core/data_folder.h"
#include "engine/core/debug.h"
#include "engine/core/random.h"

namespace engine::testing {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, so that runs in parallel never share files.
fs::path ScratchFolder() {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    fs::path folder = fs::path(::testing::TempDir()) /
                      (std::string("epoch-support-") + test->test_suite_name() + "-" + test->name());
    // The name is the same in each run, so leftovers of a run that stopped early are cleared
    // first. Errors are ignored here, while create_directories throws if the folder cannot be
    // made.
    std::error_code error;
    fs::remove_all(folder, error);
    fs::create_directories(folder);
    return folder;
}

// A file that cannot be opened gives an empty string, so a missing log shows up as text that was
// not found.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// ---- Random ----

class RandomTest : public ::testing::Test {
protected:
    // Gives whichever test draws next in this process a fixed starting point.
    void TearDown() override { Random::InitState(0); }
};

// Interleaves the three kinds of draw, so a replay also fails if one kind takes a different number
// of draws from the generator. Ints and floats both fit a double without rounding, so the vectors
// can be compared exactly.
std::vector<double> MixedDraws(uint32_t seed) {
    Random::InitState(seed);
    std::vector<double> draws;
    for (int i = 0; i < 100; ++i) {
        draws.push_back(Random::Range(-50, 50));
        draws.push_back(Random::Range(-1.0f, 1.0f));
        draws.push_back(Random::Value());
    }
    return draws;
}

TEST_F(RandomTest, SameSeedReplaysExactly) {
    const auto first = MixedDraws(1234);
    EXPECT_EQ(Random::Seed(), 1234u);
    EXPECT_EQ(MixedDraws(1234), first);
    EXPECT_NE(MixedDraws(1235), first);
}

// Saved replays depend on these exact values on every platform: a change of generator or of how a
// range is derived from its draws must show up here, not as a desynchronised replay.
TEST_F(RandomTest, SequenceIsPinned) {
    Random::InitState(5489);
    // Throws away 9999 draws, so the next one is the 10000th.
    for (int i = 1; i < 10000; ++i) Random::NextUInt();
    // The standard requires this 10000th draw of a default-seeded mt19937.
    EXPECT_EQ(Random::NextUInt(), 4123659995u);

    Random::InitState(42);
    std::vector<int> ints;
    // The expected values are the remainders of successive draws by the span of 100: the first
    // draw for seed 42 is 1608637542, which leaves 42. The float below uses the seventh draw,
    // 2571218620, which is about 0.59866 of the 32-bit range; times 6, less 3, that gives about
    // 0.59195.
    for (int i = 0; i < 6; ++i) ints.push_back(Random::Range(0, 100));
    EXPECT_EQ(ints, (std::vector<int>{42, 67, 76, 14, 26, 35}));
    EXPECT_EQ(Random::Range(-3.0f, 3.0f), 0.591950893f);
}

// Bounds as passed to Random::Range: min can be drawn, max cannot.
struct IntRange {
    int min;
    int max;
};

using engine::testing::PrintTo;

struct RangeCase {
    const char* name;
    IntRange range;
};

// Takes the reseeding TearDown from RandomTest; WithParamInterface adds the parameter without
// bringing in a second Test base.
class RandomIntRange : public RandomTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(RandomIntRange, ReachesTheBottomButNeverTheTop) {
    const auto [min, max] = GetParam().range;
    Random::InitState(7);
    // Computed in 64 bits because the widest case spans 4294967295, which overflows an int.
    const int64_t span = int64_t{max} - min;
    std::set<int> seen;
    for (int i = 0; i < 4000; ++i) {
        const int value = Random::Range(min, max);
        ASSERT_GE(value, min);
        ASSERT_LT(value, max);
        seen.insert(value);
    }
    // Full coverage is only asked of small ranges, where 4000 draws reach every value: -2 to 3
    // must give exactly the five values -2 to 2. For wider ranges only the bounds are checked.
    if (span <= 16) {
        EXPECT_EQ(static_cast<int64_t>(seen.size()), span);
    }
}

// The last two cases sit at the limits of int: one may only give the three values just below the
// maximum, the other has a span that no int can hold.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RandomIntRange,
    ::testing::Values(
        RangeCase{"AcrossZero", {-2, 3}}, RangeCase{"OneValue", {0, 1}}, RangeCase{"Positive", {9, 16}},
        RangeCase{"AtTheTop", {std::numeric_limits<int>::max() - 3, std::numeric_limits<int>::max()}},
        RangeCase{"WholeInt", {std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}}),
    kCaseName);

// A range with max at or below min is no error and returns min, so {5, -5} gives 5. In the last
// pair, max - min would overflow an int.
TEST_F(RandomTest, EmptyIntRangeGivesItsMinimum) {
    constexpr int kMost = std::numeric_limits<int>::max();
    constexpr int kLeast = std::numeric_limits<int>::min();
    for (const auto [min, max] : {IntRange{5, 5}, IntRange{5, -5}, IntRange{kMost, kLeast}}) {
        EXPECT_EQ(Random::Range(min, max), min) << min << ".." << max;
    }
}

TEST_F(RandomTest, FloatRangeReachesBothEndsAndNoFurther) {
    // Two steps of float precision wide, so that each end comes up often.
    const float low = 1.0f;
    // Just three floats lie in this range: 1, 1 + 2^-23 and 1 + 2^-22.
    const float high = std::nextafter(std::nextafter(low, 2.0f), 2.0f);
    Random::InitState(11);
    bool sawLow = false;
    bool sawHigh = false;
    for (int i = 0; i < 1000; ++i) {
        // Unlike the int version, a float range with its ends swapped covers the same values, so
        // both orders are held to the same bounds.
        for (const float value : {Random::Range(low, high), Random::Range(high, low)}) {
            ASSERT_GE(value, low);
            ASSERT_LE(value, high);
            sawLow = sawLow || value == low;
            sawHigh = sawHigh || value == high;
        }
    }
    EXPECT_TRUE(sawLow);
    EXPECT_TRUE(sawHigh);
}

TEST_F(RandomTest, ValueIncludesZeroAndOne) {
    // Seeds found to yield each end early; a half-open unit interval would never give the 1.
    for (const auto& [seed, end] : {std::pair{34994u, 0.0f}, std::pair{10694u, 1.0f}}) {
        Random::InitState(seed);
        bool seen = false;
        for (int i = 0; i < 1000 && !seen; ++i) {
            const float value = Random::Value();
            ASSERT_GE(value, 0.0f);
            ASSERT_LE(value, 1.0f);
            // The comparison is exact, so a value just below 1 does not count as reaching it.
            seen = value == end;
        }
        EXPECT_TRUE(seen) << "seed " << seed;
    }
}

// ---- DataFolder ----

class DataFolderTest : public ::testing::Test {
protected:
    // Copies the values, because the pointer from getenv may stop being valid once a test changes
    // the environment. A variable that was unset stays nullopt.
    void SetUp() override {
        for (Saved& saved : saved_) {
            const char* value = std::getenv(saved.name);
            if (value != nullptr) saved.value = value;
        }
    }
    void TearDown() override {
        for (const Saved& saved : saved_) Set(saved.name, saved.value);
    }
    // nullopt removes the variable, while an empty string leaves it set but empty. The cases below
    // need both, and so does restoring the environment.
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }

private:
    struct Saved {
        const char* name;
        std::optional<std::string> value;
    };
    // A test that changes another variable must add it here, or the change leaks into later tests.
    Saved saved_[2] = {{"XDG_DATA_HOME", std::nullopt}, {"HOME", std::nullopt}};
};

// One row of the lookup table: nullopt means no override or an unset variable, which is distinct
// from an empty one.
struct Resolution {
    const char* name;
    std::optional<fs::path> overrideDir;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    // Empty: the fallback in the working folder.
    fs::path expected;
};

class DataFolderResolve : public DataFolderTest, public ::testing::WithParamInterface<Resolution> {};

// The order is the override, then XDG_DATA_HOME, then HOME, then the working folder. An empty
// source is passed over, and so is a relative XDG path: "xdg" with HOME at /home/u ends in
// /home/u/.local/share/epoch-dash. The override is used as given, with no game folder appended.
TEST_P(DataFolderResolve, PicksTheFirstUsableSource) {
    const Resolution& c = GetParam();
    Set("XDG_DATA_HOME", c.xdg);
    Set("HOME", c.home);
    const fs::path expected = c.expected.empty() ? fs::current_path() / "epoch-dash-data" : c.expected;
    EXPECT_EQ(DataFolder::Resolve(c.overrideDir), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sources, DataFolderResolve,
    ::testing::Values(
        Resolution{"OverrideFirst", fs::path("/tmp/given"), "/xdg", "/home/u", "/tmp/given"},
        Resolution{"XdgWhenAbsolute", std::nullopt, "/xdg", "/home/u", "/xdg/epoch-dash"},
        Resolution{"RelativeXdgIgnored", std::nullopt, "xdg", "/home/u", "/home/u/.local/share/epoch-dash"},
        Resolution{"EmptyXdgIgnored", std::nullopt, "", "/home/u", "/home/u/.local/share/epoch-dash"},
        Resolution{"EmptyOverrideIgnored", fs::path(), std::nullopt, "/home/u",
                   "/home/u/.local/share/epoch-dash"},
        Resolution{"WorkingFolderLast", std::nullopt, std::nullopt, std::nullopt, {}},
        Resolution{"EmptyHomeIgnored", std::nullopt, std::nullopt, "", {}}),
    kCaseName);

TEST_F(DataFolderTest, EnsureCreatesNestedFoldersAndReportsWhatItCannot) {
    const fs::path root = ScratchFolder();
    const fs::path nested = root / "a" / "b" / "c";
    EXPECT_TRUE(DataFolder::Ensure(nested));
    EXPECT_TRUE(fs::is_directory(nested));
    // A folder that already exists counts as success, so callers may ask again.
    EXPECT_TRUE(DataFolder::Ensure(nested));

    const fs::path file = root / "plain-file";
    // The temporary stream closes at the end of the statement, so the file is complete before
    // Ensure meets it.
    std::ofstream(file) << "x";
    EXPECT_FALSE(DataFolder::Ensure(file));
    EXPECT_FALSE(DataFolder::Ensure(file / "below"));
    EXPECT_FALSE(DataFolder::Ensure({}));
    fs::remove_all(root);
}

// ---- Debug ----

class DebugTest : public ::testing::Test {
protected:
    // Closes the log file and brings the level back to info; the level test ends at "off", which
    // would otherwise silence the tests after it.
    void TearDown() override {
        Debug::Shutdown();
        Debug::SetLevel("info");
    }
};

TEST_F(DebugTest, WritesToAnAppendedFileAndFlushesWarningsAtOnce) {
    const fs::path root = ScratchFolder();
    const fs::path file = root / "logs" / "deeper" / "game.log";

    Debug::Init(file, spdlog::level::info);
    Debug::LogWarning("first run {}", 1);
    // Read before Shutdown, so the text can only be there if the warning was flushed when it was
    // logged.
    EXPECT_NE(ReadAll(file).find("first run 1"), std::string::npos) << "a warning waits for no flush";
    Debug::Shutdown();

    // Opens the same file again; the first run's line must still be in it at the end.
    Debug::Init(file, spdlog::level::info);
    Debug::Log("score {}", 2);
    // A lone string is logged as it stands and not parsed as a format, so text with braces in it
    // needs no escaping.
    Debug::Log(std::string("braces {} kept"));
    ASSERT_TRUE(Debug::SetLevel("warn"));
    Debug::Log("below the level");
    Debug::LogError("failed {}", "loudly");
    Debug::Shutdown();

    const std::string text = ReadAll(file);
    for (const char* line : {"first run 1", "score 2", "braces {} kept", "failed loudly"}) {
        EXPECT_NE(text.find(line), std::string::npos) << line;
    }
    EXPECT_EQ(text.find("below the level"), std::string::npos);
    fs::remove_all(root);
}

TEST_F(DebugTest, UnopenableFileLeavesTheConsole) {
    const fs::path root = ScratchFolder();
    // A plain file stands where the log's folder would have to be, so the folder cannot be
    // created. Init must not throw, and logging must still work afterwards.
    std::ofstream(root / "plain-file") << "x";
    EXPECT_NO_THROW(Debug::Init(root / "plain-file" / "game.log", spdlog::level::info));
    EXPECT_NO_THROW(Debug::LogError("still {}", "reported"));
    EXPECT_FALSE(fs::exists(root / "plain-file" / "game.log"));
    fs::remove_all(root);
}

TEST_F(DebugTest, SetLevelTakesOnlyKnownNames) {
    struct Case {
        const char* name;
        bool accepted;
        spdlog::level::level_enum quietest;  // lowest level logged afterwards
    };
    // The rows run in order and build on each other: a refused name keeps the level of the row
    // before, so "verbose" leaves debug in force.
    const Case cases[] = {
        {"trace", true, spdlog::level::trace},    {"debug", true, spdlog::level::debug},
        {"verbose", false, spdlog::level::debug}, {"info", true, spdlog::level::info},
        {"warn", true, spdlog::level::warn},      {"warning", false, spdlog::level::warn},
        {"error", true, spdlog::level::err},      {"", false, spdlog::level::err},
        {"off", true, spdlog::level::off},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Debug::SetLevel(c.name), c.accepted);
        // At "off" there is no level left that should be logged, so only the check below applies,
        // and it finds critical disabled.
        if (c.quietest != spdlog::level::off) {
            EXPECT_TRUE(Debug::Enabled(c.quietest));
        }
        // Trace is the lowest level, so there is none below it to test. For "warn" the level below
        // is info, which must be disabled.
        if (c.quietest != spdlog::level::trace) {
            EXPECT_FALSE(Debug::Enabled(static_cast<spdlog::level::level_enum>(c.quietest - 1)));
        }
    }
}

}  // namespace
}  // namespace engine::testing
