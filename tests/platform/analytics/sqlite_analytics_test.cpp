/*
 * Follows events from LogEvent through the bounded queue and its worker into the SQLite file, then
 * reads the file back through the fixture's helpers. Those helpers look in dir_ and are called
 * after Flush, so Flush has to return only once the queued events are stored. Around that path the
 * tests pin what must survive a new session or a killed process, what happens to a file that isn't
 * a store, and how events are held while the folder can't be written. LogCapture is created before
 * the analytics object wherever the number or text of log messages matters.
 */
#include "platform/analytics/sqlite_analytics.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cmath>
#include <fstream>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "common/log_capture.h"
#include "common/sqlite_files.h"
#include "platform/analytics/allocation_counter.h"
#include "platform/analytics/analytics_test_support.h"

namespace platform::testing {
namespace {

namespace fs = std::filesystem;
using engine::testing::LogCapture;

using engine::testing::ReadBytes;
using engine::testing::RunSql;
using engine::testing::WriteBytes;
using SqliteAnalyticsTest = AnalyticsTest;

TEST_F(SqliteAnalyticsTest, StoresEventsInOrderWithTheirParametersKindsAndUser) {
    // The length is given because the literal holds a NUL: without it the string would end after
    // "a". The six bytes are a, NUL, b, space and the two bytes of one UTF-8 letter.
    const std::string nulText("a\0b \xc3\xbc", 6);
    {
        SqliteAnalytics analytics(dir_);
        analytics.LogEvent("app_open");
        // Set after app_open was logged, so event 1 must keep an empty user even when both events
        // are written in one batch.
        analytics.SetUserId("player-7");
        analytics.SetUserProperty("skin", "red");
        const std::array parameters{Text("level", "forest"), Number("value", 0.12), Text("note", ""),
                                    Number("coins", -3), Text("raw", nulText)};
        analytics.LogEvent("run_start", parameters);
        // Replaces the earlier value; the user record read at the end has a single skin, gold.
        analytics.SetUserProperty("skin", "gold");
        analytics.SetUserProperty("age_group", "adult");
        analytics.Flush();

        const std::vector<analytics::StoredEvent> events = Stored();
        ASSERT_EQ(events.size(), 2u);
        EXPECT_EQ(events[0].seq, 1);
        EXPECT_EQ(events[0].name, "app_open");
        EXPECT_TRUE(events[0].parameters.empty());
        EXPECT_EQ(events[0].userId, "");
        EXPECT_EQ(events[1].seq, 2);
        EXPECT_EQ(events[1].userId, "player-7");
        EXPECT_TRUE(std::regex_match(events[1].time, std::regex(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)")))
            << events[1].time;

        const std::vector<analytics::OwnedParameter>& stored = events[1].parameters;
        // The loop indexes stored by the positions in parameters, so a size mismatch has to end
        // the test here.
        ASSERT_EQ(stored.size(), parameters.size());
        for (std::size_t i = 0; i < parameters.size(); ++i) {
            SCOPED_TRACE(stored[i].name);
            EXPECT_EQ(stored[i].name, parameters[i].name);
            EXPECT_EQ(stored[i].isNumber, parameters[i].isNumber);
            if (parameters[i].isNumber) {
                // An exact comparison of doubles: 0.12 has to come back without any rounding on
                // the way through the file.
                EXPECT_EQ(stored[i].number, parameters[i].number);
            } else {
                EXPECT_EQ(stored[i].text, parameters[i].text);
            }
        }
    }

    // A second session carries on the sequence and keeps the user.
    SqliteAnalytics analytics(dir_);
    // Neither the user id nor a sequence number is given in this session; both have to come from
    // the file.
    analytics.LogEvent("app_open");
    analytics.Flush();
    const std::vector<analytics::StoredEvent> events = Stored();
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[2].seq, 3);
    EXPECT_EQ(events[2].userId, "player-7");

    analytics::AnalyticsStore store(File());
    std::string why;
    // Opens a second connection for reading while analytics still holds the store.
    ASSERT_EQ(store.OpenForReading(why), analytics::AnalyticsStore::Outcome::kReady);
    const std::optional<analytics::UserRecord> user = store.ReadUser(why);
    ASSERT_TRUE(user);
    EXPECT_EQ(user->userId, "player-7");
    using Properties = std::vector<std::pair<std::string, std::string>>;
    EXPECT_EQ(user->properties, (Properties{{"age_group", "adult"}, {"skin", "gold"}}));
}

TEST_F(SqliteAnalyticsTest, ManyEventsAreAllStoredInOrderByOneFlush) {
    constexpr int kEvents = 5000;
    SqliteAnalyticsOptions options;
    // As large as the number of events, so none is dropped even if the worker hasn't run before
    // the last LogEvent.
    options.queueCapacity = kEvents;
    SqliteAnalytics analytics(dir_, {}, options);
    for (int i = 0; i < kEvents; ++i) {
        const std::string index = std::to_string(i);
        const std::array parameters{Text("i", index)};
        analytics.LogEvent("tick", parameters);
    }
    analytics.Flush();
    const std::vector<analytics::StoredEvent> events = Stored();
    ASSERT_EQ(events.size(), static_cast<std::size_t>(kEvents));
    for (int i = 0; i < kEvents; ++i) {
        // Sequence numbers start at 1, so i = 0 expects 1. ASSERT stops at the first gap instead
        // of reporting thousands of shifted events.
        ASSERT_EQ(events[i].seq, i + 1);
        ASSERT_EQ(events[i].parameters.at(0).text, std::to_string(i));
    }
}

TEST_F(SqliteAnalyticsTest, AWarmLogEventDoesNotAllocate) {
    SqliteAnalytics analytics(dir_);
    const std::array parameters{Text("level", "forest_03"), Text("mode", "endless"), Text("skin", "gold"),
                                Text("reason", "obstacle"), Text("device_tier", "mid")};
    std::size_t counted = 0;
    // The first round counts too, so the queue's buffers must be ready once the constructor has
    // returned. Flush stays outside the counted span, as only logging has to be free of
    // allocations.
    for (int round = 0; round < 3; ++round) {
        StartCountingAllocations();
        for (int i = 0; i < 1000; ++i) analytics.LogEvent("run_end_with_a_longish_name", parameters);
        counted += StopCountingAllocations();
        analytics.Flush();
    }
    EXPECT_EQ(counted, 0u);
    // Shows that the calls really queued their events: a LogEvent that dropped them could also
    // reach a count of zero.
    EXPECT_EQ(Stored().size(), 3000u);
}

// A crash or kill between batches must keep every committed batch and leave a file that opens cleanly.
TEST_F(SqliteAnalyticsTest, AKilledProcessKeepsWhatWasFlushed) {
    constexpr int kFlushed = 300;
    // Forks before any SqliteAnalytics exists, because only the calling thread lives on in a child
    // and a worker started earlier would be missing there.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SqliteAnalytics analytics(dir_);
        for (int i = 0; i < kFlushed; ++i) analytics.LogEvent("flushed");
        analytics.Flush();
        for (int i = 0; i < 200; ++i) analytics.LogEvent("late");
        // SIGKILL can't be caught, so no destructor runs and no last batch is written on the way
        // out.
        raise(SIGKILL);
        // Keeps the child from returning into the test runner should raise ever come back.
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << status;

    const std::vector<analytics::StoredEvent> events = Stored();
    // Some late events may have been committed before the kill, so 300 is the lower bound and not
    // the exact count.
    ASSERT_GE(events.size(), static_cast<std::size_t>(kFlushed));
    for (std::size_t i = 0; i < events.size(); ++i) {
        ASSERT_EQ(events[i].seq, static_cast<std::int64_t>(i + 1));
        // Whatever was kept must be an unbroken start of the sequence: index 299 is still
        // "flushed", index 300, if present, is "late".
        ASSERT_EQ(events[i].name, i < kFlushed ? "flushed" : "late");
    }

    LogCapture log;
    SqliteAnalytics analytics(dir_);
    analytics.LogEvent("after");
    analytics.Flush();
    EXPECT_TRUE(analytics.IsPersistent());
    // A store left by a kill has to open as it is, not be taken for a damaged one.
    EXPECT_TRUE(AsideFiles().empty());
    EXPECT_EQ(StoredNames().back(), "after");
    EXPECT_EQ(log.Text(), "");
}

// One way to spoil the store: make writes the bad file at the path it is given, and reason is a
// piece of text the logged error must contain.
struct DamagedCase {
    const char* label;
    std::function<void(const fs::path&)> make;
    const char* reason;
};

TEST_F(SqliteAnalyticsTest, AFileThatIsNotAStoreIsMovedAsideAndAFreshOneStarted) {
    const std::vector<DamagedCase> cases{
        {"not sqlite", [](const fs::path& file) { WriteBytes(file, "these are not the bytes you want\n"); },
         "SQLite header"},
        {"foreign table",
         [](const fs::path& file) { RunSql(file, "CREATE TABLE scores (who TEXT, points INTEGER)"); },
         "unexpected table 'scores'"},
        {"wrong columns",
         [](const fs::path& file) {
             // The table has a name the store uses but other columns, so the name alone must not
             // get the file accepted.
             RunSql(file, "CREATE TABLE events (id INTEGER PRIMARY KEY, what TEXT); PRAGMA user_version=1");
         },
         "table 'events' has columns (id*,what)"},
        {"other layout version", [](const fs::path& file) { RunSql(file, "PRAGMA user_version=9"); },
         "layout version 9"},
    };
    for (const DamagedCase& damaged : cases) {
        SCOPED_TRACE(damaged.label);
        // Starts each case with an empty folder, so that the file moved aside below can only be
        // this case's own.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        damaged.make(File());
        const std::string before = ReadBytes(File());

        LogCapture log;
        {
            SqliteAnalytics analytics(dir_);
            analytics.LogEvent("fresh");
            analytics.Flush();
            // A second flush on the fresh store must neither move anything aside nor log again;
            // the counts below stay at one.
            analytics.Flush();
            EXPECT_TRUE(analytics.IsPersistent());
        }
        const std::vector<fs::path> aside = AsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(std::regex_match(aside[0].filename().string(),
                                     std::regex(R"(analytics\.sqlite\.corrupt-\d{8}-\d{6})")))
            << aside[0];
        // The old file is kept byte for byte, so its content can still be recovered by hand.
        EXPECT_EQ(ReadBytes(aside[0]), before);
        EXPECT_EQ(StoredNames(), std::vector<std::string>{"fresh"});
        const std::string text = log.Text();
        EXPECT_EQ(Count(text, "[error]"), 1u) << text;
        EXPECT_EQ(Count(text, "moved it aside"), 1u) << text;
        EXPECT_NE(text.find(damaged.reason), std::string::npos) << text;
        EXPECT_NE(text.find(File().string()), std::string::npos) << text;
    }
}

TEST_F(SqliteAnalyticsTest, AnUnwritableFolderKeepsEventsInMemoryWithOneErrorUntilItWorks) {
    // A plain file where the data folder should be: nothing can be created below it, even as root.
    const fs::path blocker = dir_ / "blocked";
    WriteBytes(blocker, "a file, not a folder");
    const fs::path dataDir = blocker / "data";

    LogCapture log;
    SqliteAnalytics analytics(dataDir);
    std::vector<DependencyStatus> results;
    analytics.CheckDependencies([&](DependencyStatus status) { results.push_back(status); });
    // The answer isn't given inside CheckDependencies; it arrives with the next Pump.
    EXPECT_TRUE(results.empty());
    analytics.LogEvent("first");
    analytics.Flush();
    EXPECT_FALSE(analytics.IsPersistent());
    analytics.Pump({});
    // Keeping events in memory counts as available, so a folder that can't be written doesn't fail
    // the check.
    EXPECT_EQ(results, std::vector<DependencyStatus>{DependencyStatus::kAvailable});
    analytics.LogEvent("second");
    analytics.Flush();
    // A pause and resume while the folder is still blocked must not add a second error.
    analytics.OnPause(true);
    analytics.OnPause(false);

    std::string text = log.Text();
    EXPECT_EQ(Count(text, "[error]"), 1u) << text;
    EXPECT_NE(text.find((dataDir / SqliteAnalytics::kFileName).string()), std::string::npos) << text;
    EXPECT_NE(text.find("in memory"), std::string::npos) << text;

    // With the blocker gone the data folder can be created, and the next flush has to write the
    // two kept events ahead of the third.
    fs::remove(blocker);
    analytics.LogEvent("third");
    analytics.Flush();
    EXPECT_TRUE(analytics.IsPersistent());
    // StoredNames reads from dir_, so it points at the data folder for this one call and is put
    // back right after.
    dir_ = dataDir;
    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"first", "second", "third"}));
    dir_ = blocker.parent_path();
    text = log.Text();
    EXPECT_EQ(Count(text, "[error]"), 1u) << text;
    EXPECT_NE(text.find("can be written again"), std::string::npos) << text;
}

TEST_F(SqliteAnalyticsTest, AFullQueueDropsNewEventsWithOneWarningPerEpisode) {
    SqliteAnalyticsOptions options;
    options.queueCapacity = 4;
    // The worker runs only when flushed, so the queue fills exactly as the test says.
    options.writeInterval = std::chrono::hours(1);
    LogCapture log;
    SqliteAnalytics analytics(dir_, {}, options);
    // The queue holds 4, so burst-0 to burst-3 are kept and 6 of the 10 calls are dropped. The
    // flush empties it; of the next 5 calls 4 fit and 1 is dropped.
    for (int i = 0; i < 10; ++i) analytics.LogEvent("burst-" + std::to_string(i));
    analytics.Flush();
    for (int i = 0; i < 5; ++i) analytics.LogEvent("again-" + std::to_string(i));
    analytics.Flush();
    // Nothing was dropped since the last flush, so this one must stay silent and leave the count
    // at two warnings.
    analytics.Flush();

    EXPECT_EQ(StoredNames(), (std::vector<std::string>{"burst-0", "burst-1", "burst-2", "burst-3", "again-0",
                                                       "again-1", "again-2", "again-3"}));
    const std::string text = log.Text();
    EXPECT_EQ(Count(text, "queue was full"), 2u) << text;
    EXPECT_NE(text.find("dropped 6 calls"), std::string::npos) << text;
    EXPECT_NE(text.find("dropped 1 calls"), std::string::npos) << text;
}

}  // namespace
}  // namespace platform::testing
