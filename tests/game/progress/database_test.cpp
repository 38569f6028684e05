#include "game/progress/database.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "common/log_capture.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "engine/storage/json_record.h"
#include "progress_fixture.h"

namespace game::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kNewRecord =
    R"({"currentLevel":0,"currentCoin":0,"sound":true,"music":true,"removeAds":false,"timePlay":0,)"
    R"("loopLevel":0,"countFullAds":0,"countRewardAds":0,"session":1,"lastActiveTime":"",)"
    R"("currentUpgradeTime":0,"currentUpgradeIncome":0})";

class DatabaseTest : public ProgressTest {
protected:
    // A start of the app: a new start-up object whose Database reads the store at once.
    Database& StartApp() {
        if (current_) engine::DestroyImmediate(current_->gameObject());
        current_ = &engine::GameObject::Create("Startup").AddComponent<Database>();
        return *current_;
    }

    GameData Stored() const {
        GameData record;
        EXPECT_TRUE(engine::FromJson(prefs->GetString("DATABASE"), record, "test"));
        return record;
    }

private:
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
    for (const Case& c : {Case{0h, 0}, Case{23h, 0}, Case{36h, 1}, Case{71h, 2}}) {
        DateTimeText::SetClock([this, c] { return now + c.later; });
        Database& database = StartApp();
        EXPECT_FALSE(database.isFirstSession) << c.later.count();
        EXPECT_EQ(database.dayActive, c.days) << c.later.count();
    }
    EXPECT_EQ(prefs->GetString("DATE_INITIALIZED"), firstDate);
}

TEST_F(DatabaseTest, UnreadableStartDateLeavesDayActiveAtZero) {
    prefs->SetString("DATE_INITIALIZED", "2024-03-05T10:20:30");
    engine::testing::LogCapture capture;
    Database& database = StartApp();
    EXPECT_EQ(database.dayActive, 0);
    EXPECT_TRUE(database.isFirstSession);
    EXPECT_NE(capture.Text().find("DATE_INITIALIZED"), std::string::npos);
    EXPECT_EQ(prefs->GetString("DATE_INITIALIZED"), "2024-03-05T10:20:30");
}

TEST_F(DatabaseTest, CoinsChangeOnlyInMemoryUntilAPause) {
    Database& database = StartApp();
    database.SetCoin(50);
    database.SpendCoin(20);
    EXPECT_EQ(database.database.currentCoin, 30);
    database.SpendCoin(31);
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
    EXPECT_EQ(database.database.timePlay, 2);
    EXPECT_EQ(Stored().timePlay, 2);
    EXPECT_EQ(services.analytics.userProperties["time_play"], "2");

    const std::string storedAtPause = prefs->GetString("DATABASE");
    engine.SetPaused(false);
    EXPECT_EQ(prefs->GetString("DATABASE"), storedAtPause) << "a resume stores nothing";

    Step(156);  // 2.6 more: the dropped 0.7 is not carried over
    engine.SetPaused(true);
    EXPECT_EQ(database.database.timePlay, 4);
    EXPECT_EQ(services.analytics.userProperties["time_play"], "4");
    EXPECT_FLOAT_EQ(database.lastTimePlay, static_cast<float>(engine::Time::time()));
}

TEST_F(DatabaseTest, StoredLastActiveTimeIsThePreviousSavesTime) {
    Database& database = StartApp();
    const std::string startTime = DateTimeText::LocalNowText();
    EXPECT_EQ(Stored().lastActiveTime, "");

    Advance(90s);
    engine.SetPaused(true);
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
    EXPECT_EQ(database.database.session, 1);
    EXPECT_TRUE(database.database.sound);
    EXPECT_EQ(database.database.lastActiveTime, "");
}

// Unread progress is never overwritten silently: the text moves to a backup key first.
TEST_F(DatabaseTest, UnreadableRecordIsKeptUnderABackupKeyAndANewOneStarted) {
    const std::string stamp = DateTimeText::Stamp(DateTimeText::LocalNow());
    struct Case {
        const char* what;
        std::function<void(engine::Prefs&)> store;
        std::string kept;
        std::string reason;
    };
    const std::vector<Case> cases{
        {"cut short", [](engine::Prefs& p) { p.SetString("DATABASE", R"({"currentLevel":42,)"); },
         R"({"currentLevel":42,)", "byte 19"},
        {"not an object", [](engine::Prefs& p) { p.SetString("DATABASE", "[42]"); }, "[42]", "byte 0"},
        {"empty", [](engine::Prefs& p) { p.SetString("DATABASE", ""); }, "", "byte 0"},
        {"an int", [](engine::Prefs& p) { p.SetInt("DATABASE", 42); }, "42", "stored as int"},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        c.store(*prefs);
        engine::testing::LogCapture capture;
        Database& database = StartApp();

        // Several failures within one second get keys of their own.
        const std::string backup = "DATABASE_unreadable_" + stamp + (i == 0 ? "" : "-" + std::to_string(i));
        EXPECT_TRUE(database.isFirstSession) << c.what;
        ASSERT_TRUE(prefs->HasKey(backup)) << c.what;
        EXPECT_EQ(prefs->GetString(backup), c.kept) << c.what;
        EXPECT_EQ(prefs->GetString("DATABASE"), kNewRecord) << c.what;
        const std::string text = capture.Text();
        EXPECT_NE(text.find("'DATABASE'"), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find(backup), std::string::npos) << c.what << ": " << text;
        EXPECT_NE(text.find(c.reason), std::string::npos) << c.what << ": " << text;
    }
}

TEST(DateTimeTextTest, WritesAndReadsTheInvariantForm) {
    const auto time = std::chrono::local_days{std::chrono::year{2024} / 2 / 29} + 7h + 5min + 9s;
    EXPECT_EQ(DateTimeText::Format(time), "02/29/2024 07:05:09");
    EXPECT_EQ(DateTimeText::Stamp(time), "20240229-070509");
    EXPECT_EQ(DateTimeText::Parse("02/29/2024 07:05:09"), time);
    for (const char* bad : {"", "02/30/2024 07:05:09", "2/29/2024 07:05:09", "02/29/2024 24:00:00",
                            "02/29/2024 07:05:09 ", "02-29-2024 07:05:09", "02/29/2024 07:05:6x"}) {
        EXPECT_FALSE(DateTimeText::Parse(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace game::testing
