/*
 * Starts the Database component again and again on a preferences file and checks what survives:
 * the JSON record, the first start date, coins, play time and the last active time. StartApp acts
 * as a launch, and a pause or a quit saves the record. A record that can't be read in full is
 * copied to a backup key first, counters are held within a range, and a file that refuses writes
 * must not cost the session its progress. Time comes from the fixture's clock, so tests can move
 * it and compare dates exactly.
 */
#include "game/progress/database.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/log_capture.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/storage/json_record.h"
#include "game/ui/game_ui_manager.h"
#include "progress_fixture.h"

namespace game::testing {
namespace {

using namespace std::chrono_literals;

// Compared as text, so the order of the members matters as well as their first values: session is
// 1, sound and music are on, and the rest is zero, false or empty.
constexpr const char* kNewRecord =
    R"({"currentLevel":0,"currentCoin":0,"sound":true,"music":true,"removeAds":false,"timePlay":0,)"
    R"("loopLevel":0,"countFullAds":0,"countRewardAds":0,"session":1,"lastActiveTime":"",)"
    R"("currentUpgradeTime":0,"currentUpgradeIncome":0})";

class DatabaseTest : public ProgressTest {
protected:
    // A start of the app: a new start-up object whose Database reads the store at once.
    Database& StartApp() {
        // Destroying the old object saves nothing, so a second StartApp acts like a killed and
        // reopened app. References returned by an earlier call are dead after this line.
        if (current_) engine::DestroyImmediate(current_->gameObject());
        current_ = &engine::GameObject::Create("Startup").AddComponent<Database>();
        return *current_;
    }

    // Reads the store instead of the running component, so it shows what the next start would
    // find.
    GameData Stored() const {
        GameData record;
        EXPECT_TRUE(engine::FromJson(prefs->GetString("DATABASE"), record, "test"));
        return record;
    }

    // Plays on a store whose file stops taking writes after `refuse` and takes them again after `allow`:
    // the saved level shows, the refusal is reported once, and the progress reaches the file in the end.
    void PlayWhileTheFileRefusesWrites(const std::function<void()>& refuse,
                                       const std::function<void()>& allow) {
        prefs->SetString("DATABASE", R"({"currentLevel":7,"currentCoin":40})");
        const std::string file = prefs->File().string();
        engine::testing::LogCapture capture;
        refuse();
        Database& database = StartApp();
        EXPECT_FALSE(database.isFirstSession);
        EXPECT_EQ(database.database.currentLevel, 7);
        database.database.currentLevel = 8;
        database.SaveData();
        // The second save is deliberate: a report for each failed attempt would raise the error
        // count below to at least 2.
        database.SaveData();
        // The restart uses the same open store, which still holds the level in memory although the
        // file has refused it.
        EXPECT_EQ(StartApp().database.currentLevel, 8) << "the session goes on with its progress";
        EXPECT_EQ(Count(capture.Text(), "[error]"), 1u) << capture.Text();
        EXPECT_EQ(Count(capture.Text(), file), 1u) << capture.Text();

        allow();
        // Lifting the block is not enough for this test; one more save then has to bring the file
        // up to date.
        StartApp().SaveData();
        EXPECT_TRUE(prefs->IsWritten());
        EXPECT_EQ(Count(capture.Text(), "takes writes again"), 1u) << capture.Text();
        // A second store opened on the same file shows what has reached the disk, not what the
        // first one holds in memory.
        EXPECT_NE(engine::Prefs::Open(file)->GetString("DATABASE").find(R"("currentLevel":8,)"),
                  std::string::npos);
    }

    static std::size_t Count(const std::string& text, std::string_view part) {
        std::size_t found = 0;
        for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++found;
        return found;
    }

private:
    // Points at the component of the latest start and is null before the first; StartApp destroys
    // the object behind it before storing the next.
    Database* current_ = nullptr;
};

TEST_F(DatabaseTest, FirstStartStoresANewRecordAndTheStartDate) {
    Database& database = StartApp();

    EXPECT_EQ(Database::instance.Get(), &database);
    EXPECT_TRUE(database.isFirstSession);
    EXPECT_EQ(database.dayActive, 0);
    EXPECT_EQ(prefs->GetString("DATABASE"), kNewRecord);
    EXPECT_EQ(prefs->GetString("DATE_INITIALIZED"), DateTimeText::LocalNowText());
    // The record in memory is stamped after the write.
    EXPECT_EQ(database.database.lastActiveTime, DateTimeText::LocalNowText());
}

TEST_F(DatabaseTest, LaterStartsReadTheRecordAndCountWholeDaysSinceTheFirst) {
    StartApp();
    const std::string firstDate = prefs->GetString("DATE_INITIALIZED");
    struct Case {
        std::chrono::hours later;
        int days;
    };
    // The elapsed time is cut to whole days, not rounded: 36 h are 1.5 days and give 1, and 71 h
    // are 2.96 days and give 2.
    for (const Case& c : {Case{0h, 0}, Case{23h, 0}, Case{36h, 1}, Case{71h, 2}}) {
        // The row is captured by value because the clock can be read after this pass of the loop
        // has ended.
        DateTimeText::SetClock([this, c] { return now + c.later; });
        Database& database = StartApp();
        EXPECT_FALSE(database.isFirstSession) << c.later.count();
        EXPECT_EQ(database.dayActive, c.days) << c.later.count();
    }
    // If a later start wrote the date again, the day count would begin anew from that start.
    EXPECT_EQ(prefs->GetString("DATE_INITIALIZED"), firstDate);
}

TEST_F(DatabaseTest, UnreadableStartDateLeavesDayActiveAtZero) {
    // The year-first form with a T is not the one DateTimeText writes, so it can't be parsed.
    prefs->SetString("DATE_INITIALIZED", "2024-03-05T10:20:30");
    engine::testing::LogCapture capture;
    Database& database = StartApp();
    EXPECT_EQ(database.dayActive, 0);
    // The missing record decides this, not the date key, which does exist here.
    EXPECT_TRUE(database.isFirstSession);
    EXPECT_NE(capture.Text().find("DATE_INITIALIZED"), std::string::npos);
    // The text that couldn't be read stays in place instead of being replaced by the current date.
    EXPECT_EQ(prefs->GetString("DATE_INITIALIZED"), "2024-03-05T10:20:30");
}

TEST_F(DatabaseTest, CoinsChangeOnlyInMemoryUntilAPause) {
    Database& database = StartApp();
    database.SetCoin(50);
    database.SpendCoin(20);
    EXPECT_EQ(database.database.currentCoin, 30);
    database.SpendCoin(31);
    // Spending more than the balance stops at zero: 30 - 31 would be -1.
    EXPECT_EQ(database.database.currentCoin, 0);
    database.SetCoin(70);

    // Killed without a pause or quit: the coins are gone.
    EXPECT_EQ(StartApp().database.currentCoin, 0);

    StartApp().SetCoin(70);
    engine.SetPaused(true);
    EXPECT_EQ(Stored().currentCoin, 70);
    EXPECT_EQ(StartApp().database.currentCoin, 70);
}

TEST_F(DatabaseTest, EachPauseAddsItsWholeSecondsAndSendsThePlayTime) {
    services.ReadyTracker();
    Database& database = StartApp();
    Step(162);  // 2.7 scaled seconds
    engine.SetPaused(true);
    // The 2.7 s are cut to 2, not rounded to 3.
    EXPECT_EQ(database.database.timePlay, 2);
    EXPECT_EQ(Stored().timePlay, 2);
    EXPECT_EQ(services.analytics.userProperties["time_play"], "2");

    const std::string storedAtPause = prefs->GetString("DATABASE");
    engine.SetPaused(false);
    EXPECT_EQ(prefs->GetString("DATABASE"), storedAtPause) << "a resume stores nothing";

    Step(156);  // 2.6 more: the dropped 0.7 is not carried over
    engine.SetPaused(true);
    // This is 2 + 2; carrying the fraction over would give 2.7 + 2.6 = 5.3 and so 5.
    EXPECT_EQ(database.database.timePlay, 4);
    EXPECT_EQ(services.analytics.userProperties["time_play"], "4");
    // The next interval begins at this very moment rather than at the last whole second, which is
    // how the fraction gets lost.
    EXPECT_FLOAT_EQ(database.lastTimePlay, static_cast<float>(engine::Time::time()));
}

TEST_F(DatabaseTest, StoredLastActiveTimeIsThePreviousSavesTime) {
    Database& database = StartApp();
    const std::string startTime = DateTimeText::LocalNowText();
    EXPECT_EQ(Stored().lastActiveTime, "");

    // Moves the clock so that the stamps of the start, the pause and the quit all differ.
    Advance(90s);
    engine.SetPaused(true);
    // A save writes the stamp already in the record and renews it in memory afterwards, so the
    // store lags one save behind: the pause stores the start time, and the quit stores the pause
    // time.
    EXPECT_EQ(Stored().lastActiveTime, startTime);
    EXPECT_EQ(database.database.lastActiveTime, DateTimeText::LocalNowText());
    const std::string pauseTime = DateTimeText::LocalNowText();

    Advance(60s);
    engine.Shutdown();  // quitting saves too
    EXPECT_EQ(Stored().lastActiveTime, pauseTime);
}

TEST_F(DatabaseTest, MissingMembersKeepNewRecordValuesAndUnknownOnesAreIgnored) {
    prefs->SetString("DATABASE", R"({"currentLevel":7,"currentCoin":12,"futureField":[1,2]})");
    Database& database = StartApp();
    EXPECT_FALSE(database.isFirstSession);
    EXPECT_EQ(database.database.currentLevel, 7);
    EXPECT_EQ(database.database.currentCoin, 12);
    // Session and sound tell new-record values from plain zeroing, which would give 0 and false.
    EXPECT_EQ(database.database.session, 1);
    EXPECT_TRUE(database.database.sound);
    EXPECT_EQ(database.database.lastActiveTime, "");
}

// Unread progress is never overwritten silently: the text moves to a backup key first.
TEST_F(DatabaseTest, UnreadableRecordIsKeptUnderABackupKeyAndANewOneStarted) {
    // Taken once for the four cases: the clock does not move between them, so their backups share
    // this stamp and differ by suffix.
    const std::string stamp = DateTimeText::Stamp(DateTimeText::LocalNow());
    struct Case {
        const char* what;
        std::function<void(engine::Prefs&)> store;
        std::string kept;
        std::string reason;
    };
    // The cut text is 19 characters long, so the parser runs out at byte 19. The int is refused
    // for its stored type, not its content, and its backup is the text 42.
    const std::vector<Case> cases{
        {"cut short", [](engine::Prefs& p) { p.SetString("DATABASE", R"({"currentLevel":42,)"); },
         R"({"currentLevel":42,)", "byte 19"},
        {"not an object", [](engine::Prefs& p) { p.SetString("DATABASE", "[42]"); }, "[42]", "byte 0"},
        {"empty", [](engine::Prefs& p) { p.SetString("DATABASE", ""); }, "", "byte 0"},
        {"an int", [](engine::Prefs& p) { p.SetInt("DATABASE", 42); }, "42", "stored as int"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        // Replaces the new record the pass before left behind. The older backups stay in the
        // store, which is why the suffix grows from none to -1, -2 and -3.
        c.store(*prefs);
        engine::testing::LogCapture capture;
        Database& database = StartApp();

        // Several failures within one second get keys of their own.
        const std::string backup = "DATABASE_unreadable_" + stamp + (i == 0 ? "" : "-" + std::to_string(i));
        EXPECT_TRUE(database.isFirstSession) << c.what;
        // Checked before the text is read, because the empty case keeps an empty text, which could
        // be mistaken for a missing key.
        ASSERT_TRUE(prefs->HasKey(backup)) << c.what;
        EXPECT_EQ(prefs->GetString(backup), c.kept) << c.what;
        EXPECT_EQ(prefs->GetString("DATABASE"), kNewRecord) << c.what;
        const std::string text = capture.Text();
        EXPECT_NE(text.find("'DATABASE'"), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find(backup), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << c.what << ": " << text;
    }
}

// A record with some fields not as written is kept whole before anything is written; the rest of it is read,
// fields in another lossless form are converted, and counters are pulled into their range.
TEST_F(DatabaseTest, PartlyReadableRecordIsKeptWholeAndWhatCanBeReadIsUsed) {
    const std::string backup = "DATABASE_unreadable_" + DateTimeText::Stamp(DateTimeText::LocalNow());
    struct Case {
        std::string stored;
        std::vector<std::string> named;
        // Applied to a new record, so it names just the fields that differ from the defaults; a
        // field it leaves out must hold its new-record value.
        std::function<void(GameData&)> expect;
    };
    // In the second case "off", "lots" and [3] have no lossless reading, so sound stays on, the
    // coins stay 0 and session stays 1. In the third the negative counters are raised to 0, while
    // timePlay, which is valid, keeps its 90.
    const std::vector<Case> cases{
        {R"({"currentLevel":"7","currentCoin":12,"music":0})",
         {"currentLevel", "music"},
         [](GameData& d) {
             // The text "7" and the number 0 for a flag convert without loss, so both values are
             // used, yet the two fields are still reported because their form was not the written
             // one.
             d.currentLevel = 7;
             d.currentCoin = 12;
             d.music = false;
         }},
        {R"({"currentLevel":7,"sound":"off","currentCoin":"lots","session":[3]})",
         {"sound", "currentCoin", "session"},
         [](GameData& d) { d.currentLevel = 7; }},
        {R"({"currentLevel":-999999999,"currentCoin":-5,"currentUpgradeTime":-1,"countFullAds":-3,)"
         R"("timePlay":90})",
         {"currentLevel", "currentCoin", "countFullAds", "currentUpgradeTime"},
         [](GameData& d) { d.timePlay = 90; }},
        {R"({"currentLevel":2147483647,"currentCoin":"2147483000","loopLevel":1e12})",
         {"currentLevel", "currentCoin", "loopLevel"},
         [](GameData& d) {
             // The coins arrive as text, are converted and then end at the cap like the level.
             // loopLevel is not listed, because 1e12 does not fit an int and leaves it at 0.
             d.currentLevel = kCounterMax;
             d.currentCoin = kCounterMax;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Removes the backup of the pass before, so each case gets the plain key without a number
        // suffix.
        for (const engine::PrefEntry& entry : prefs->Entries()) prefs->DeleteKey(entry.key);
        prefs->SetString("DATABASE", c.stored);
        engine::testing::LogCapture capture;
        Database& database = StartApp();

        EXPECT_FALSE(database.isFirstSession);
        EXPECT_EQ(prefs->GetString(backup), c.stored);
        EXPECT_EQ(prefs->GetString("DATABASE"), c.stored) << "nothing is written at the start";
        GameData expected;
        c.expect(expected);
        // The start stamps this field from the clock even when it writes nothing, so it is taken
        // over before the comparison.
        expected.lastActiveTime = database.database.lastActiveTime;
        // Comparing the two JSON texts covers the whole record at once, and a failure shows the
        // differing member by name.
        EXPECT_EQ(engine::ToJson(database.database), engine::ToJson(expected));
        const std::string text = capture.Text();
        EXPECT_NE(text.find(backup), std::string::npos) << text;
        for (const std::string& field : c.named) {
            EXPECT_NE(text.find("'" + field + "'"), std::string::npos) << field << ": " << text;
        }
    }
}

TEST_F(DatabaseTest, CountersSaturateInsteadOfOverflowing) {
    prefs->SetString("DATABASE",
                     R"({"currentLevel":2147483647,"currentCoin":2147483000,"timePlay":2147483647})");
    Database& database = StartApp();
    auto& screens = engine::GameObject::Create("Canvas").AddComponent<GameUIManager>();
    // A won level: counted and stored at once; the popup's own wait is longer than this test.
    screens.ShowPopupEnding(1000.0f);
    // Loading has already pulled the level down to the cap, so counting one more win must leave it
    // there.
    EXPECT_EQ(database.database.currentLevel, kCounterMax);
    EXPECT_EQ(Stored().currentLevel, kCounterMax);

    struct Case {
        // A pointer to a member function lets both coin methods run from one table.
        void (Database::*change)(int);
        int amount;
        int balance;
    };
    // The rows share one balance and depend on their order: it reaches the cap, stays there, drops
    // to 0, stays at 0, rises to 25, and 25 - 30 is held at 0. Spending INT_MIN is the hard one,
    // since its negation does not fit an int.
    for (const Case& c :
         {Case{&Database::SetCoin, INT_MAX, kCounterMax}, Case{&Database::SpendCoin, INT_MIN, kCounterMax},
          Case{&Database::SpendCoin, INT_MAX, 0}, Case{&Database::SetCoin, INT_MIN, 0},
          Case{&Database::SetCoin, 25, 25}, Case{&Database::SpendCoin, 30, 0}}) {
        (database.*c.change)(c.amount);
        EXPECT_EQ(database.database.currentCoin, c.balance) << c.amount;
    }

    // Two more seconds would push the play time past the cap it was loaded at.
    Step(120);
    engine.SetPaused(true);
    EXPECT_EQ(database.database.timePlay, kCounterMax);
}

TEST_F(DatabaseTest, FullStoreKeepsTheProgressAndReportsOnce) {
    PlayWhileTheFileRefusesWrites(
        [this] {
            // The page limit keeps the file from growing, and a value of 20000 characters can't
            // fit under it, so the store is refusing writes before the app starts. A limit of 0
            // lifts this again.
            prefs->LimitPages(1);
            PlayerPrefs::SetString("filler", std::string(20000, 'x'));
        },
        [this] { prefs->LimitPages(0); });
}

TEST_F(DatabaseTest, ReadOnlyStoreShowsTheSavedLevelAndReportsOnce) {
    if (geteuid() == 0) GTEST_SKIP() << "running as root, which may write anywhere";
    namespace fs = std::filesystem;
    const fs::path file = prefs->File();
    const auto reopen = [&](fs::perms folderPerms) {
        // Detached first, because PlayerPrefs was given a bare pointer that the reset below would
        // leave dangling.
        PlayerPrefs::SetStore(nullptr);
        // Closed first: an open store keeps its log files, and with them a read-only folder can be written.
        prefs.reset();
        // The rights change while the store is closed, so it opens in a folder that can be listed
        // and entered but takes no new files.
        fs::permissions(folder.path(), folderPerms);
        prefs = engine::Prefs::Open(file);
        PlayerPrefs::SetStore(prefs.get());
    };
    // The second step restores the rights without reopening, so the store that refused must take
    // up writing again by itself.
    PlayWhileTheFileRefusesWrites([&] { reopen(fs::perms::owner_read | fs::perms::owner_exec); },
                                  [&] { fs::permissions(folder.path(), fs::perms::owner_all); });
    fs::permissions(folder.path(), fs::perms::owner_all);
}

TEST(DateTimeTextTest, WritesAndReadsTheInvariantForm) {
    // A leap day, so the calendar has to know that February 2024 has 29 days.
    const auto time = std::chrono::local_days{std::chrono::year{2024} / 2 / 29} + 7h + 5min + 9s;
    EXPECT_EQ(DateTimeText::Format(time), "02/29/2024 07:05:09");
    EXPECT_EQ(DateTimeText::Stamp(time), "20240229-070509");
    EXPECT_EQ(DateTimeText::Parse("02/29/2024 07:05:09"), time);
    // Each text breaks one rule: nothing at all, a day that February lacks, a one-digit month,
    // hour 24, a trailing blank, dashes for slashes, and a letter in the seconds. Parsing
    // therefore needs the full fixed-width form with nothing after it.
    for (const char* bad : {"", "02/30/2024 07:05:09", "2/29/2024 07:05:09", "02/29/2024 24:00:00",
                            "02/29/2024 07:05:09 ", "02-29-2024 07:05:09", "02/29/2024 07:05:6x"}) {
        EXPECT_FALSE(DateTimeText::Parse(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace game::testing
