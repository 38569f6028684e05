/*
 * Feeds DataManager three JSON tables and a saved record, then checks how tables load or are
 * refused, which row a number of years selects, when a session is counted and what goes to
 * analytics. The tables are handed over as text before the first frame, because the component
 * reads them when it wakes. A session check then waits in real time, and the last active time in
 * the record can suppress the count. The BalanceTables test leaves the component out and calls the
 * parse functions directly.
 */
#include "game/progress/data_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "common/log_capture.h"
#include "content/asset_paths.h"
#include "engine/core/game_object.h"
#include "engine/core/time.h"
#include "game/progress/balance_tables.h"
#include "progress_fixture.h"

namespace game::testing {
namespace {

using namespace std::chrono_literals;

// A file that can't be opened fails the test with its path, but an empty text is still returned
// and the caller goes on. A fatal ASSERT is not possible here, since gtest allows it only in
// functions that return void.
std::string ReadAsset(const char* relative) {
    std::ifstream in(content::AssetPaths::Resolve(relative), std::ios::binary);
    EXPECT_TRUE(in) << relative;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

constexpr const char* kMultipliers = R"({"dataMultipliers":[{"id":0,"multiplier":1.0,"time":0},
                                          {"id":1,"multiplier":1.1,"time":300}]})";
// The first row starts at 100 rather than 0, so tests can ask for years that lie below the whole
// table.
constexpr const char* kCharacters = R"({"dataCharacters":[{"id":0,"time":100,"hp":100,"dps":10},
                                         {"id":1,"time":300,"hp":170,"dps":17},
                                         {"id":2,"time":600,"hp":240,"dps":24}]})";
constexpr const char* kUpgrades = R"({"dataUpgrades":[{"year":100,"income":1.0,"cost":100}]})";

class DataManagerTest : public ProgressTest {
protected:
    // A scene's DataManager with its fields set as the scene builder would; it wakes at the next frame.
    DataManager& Make(const std::string& multipliers = kMultipliers,
                      const std::string& characters = kCharacters, const std::string& upgrades = kUpgrades) {
        DataManager& manager = engine::GameObject::Create("DataManager").AddComponent<DataManager>();
        manager.data_ListMultilier_Default = multipliers;
        manager.data_ListCharacter_Default = characters;
        manager.data_ListUpgrade_Default = upgrades;
        // The session tests count frames against this value: one second is 60 frames.
        manager.minEngageDuration = 1.0f;
        // Notes the number of each counted session, so tests can check how often and in what order
        // counts happen.
        manager.OnSessionRecorded = [this](int session) { recorded.push_back(session); };
        return manager;
    }

    std::vector<int> recorded;
};

TEST_F(DataManagerTest, ShippedTablesLoadAndMeetWhatTheirReadersExpect) {
    // The capture begins before the manager wakes, so an empty text proves that loading logged
    // nothing.
    engine::testing::LogCapture capture;
    DataManager& manager = Make(ReadAsset("data/multipliers.json"), ReadAsset("data/characters.json"),
                                ReadAsset("data/upgrades.json"));
    Step();
    EXPECT_EQ(DataManager::Instance.Get(), &manager);
    EXPECT_EQ(capture.Text(), "");

    // These are ASSERTs because the lines below index rows directly and would read past the end of
    // a short table.
    ASSERT_EQ(manager.dataCharacters.size(), 11u);
    ASSERT_EQ(manager.dataMultiplier.size(), 10u);
    ASSERT_GE(manager.dataUpgrades.size(), 25u);
    EXPECT_EQ(manager.dataCharacters[0].time, 0.0f) << "every number of years has a skin";
    EXPECT_EQ(manager.dataMultiplier[0].time, 0.0f);
    EXPECT_EQ(manager.dataUpgrades[0].year, 100);
    EXPECT_FLOAT_EQ(manager.dataUpgrades[0].income, 1.0f);
    for (std::size_t i = 0; i < manager.dataCharacters.size(); ++i) {
        const DataCharacter& row = manager.dataCharacters[i];
        // The id must equal the row's position, so either can serve as the skin number: 11 rows
        // give skins 0 to 10, and 2100 years reach the last one below.
        EXPECT_EQ(row.id, static_cast<int>(i));
        if (i > 0) {
            EXPECT_GT(row.hp, manager.dataCharacters[i - 1].hp) << i;
            EXPECT_GT(row.dps, manager.dataCharacters[i - 1].dps) << i;
        }
    }
    for (std::size_t i = 1; i < manager.dataUpgrades.size(); ++i) {
        const DataUpgrade& row = manager.dataUpgrades[i];
        const DataUpgrade& before = manager.dataUpgrades[i - 1];
        // Years rise in steps of 20 from 100, so row i stands at 100 + 20 × i. Row 24, the last
        // one the size check demands, stands at 580.
        EXPECT_EQ(row.year, before.year + 20) << i;
        EXPECT_GT(row.income, before.income) << i;
        EXPECT_GT(row.cost, before.cost) << i;
    }
    EXPECT_EQ(manager.SkinForYears(2100), 10);
    EXPECT_EQ(manager.PlatformForYears(1899), 8);
}

TEST_F(DataManagerTest, ABrokenTableStaysEmptyAndIsNamedWithThePosition) {
    struct Case {
        const char* table;
        std::string multipliers, characters, upgrades;
        std::size_t emptyIndex;  // 0 multiplier, 1 character, 2 upgrade
    };
    // This text is nine characters long, at offsets 0 to 8, so the parser meets the end of input
    // at byte 9, the position expected below.
    const std::string cut = R"({"rows":[)";
    const std::vector<Case> cases{
        {"data_ListMultilier_Default", cut, kCharacters, kUpgrades, 0},
        {"data_ListCharacter_Default", kMultipliers, cut, kUpgrades, 1},
        {"data_ListUpgrade_Default", kMultipliers, kCharacters, cut, 2},
        // One row of the wrong shape: the whole table is dropped rather than shifted.
        {"data_ListCharacter_Default", kMultipliers,
         R"({"dataCharacters":[{"id":0,"time":0,"hp":1,"dps":1},{"id":1,"time":"300","hp":1,"dps":1}]})",
         kUpgrades, 1},
    };
    for (const Case& c : cases) {
        engine::testing::LogCapture capture;
        DataManager& manager = Make(c.multipliers, c.characters, c.upgrades);
        Step();
        const std::vector<std::size_t> sizes{manager.dataMultiplier.size(), manager.dataCharacters.size(),
                                             manager.dataUpgrades.size()};
        for (std::size_t i = 0; i < sizes.size(); ++i) {
            // The equality checks both directions: the broken list is empty, and the other two
            // still hold rows, so one bad table doesn't take the rest with it.
            EXPECT_EQ(sizes[i] == 0, i == c.emptyIndex) << c.table << " list " << i;
        }
        const std::string text = capture.Text();
        EXPECT_NE(text.find(c.table), std::string::npos) << text;
        EXPECT_NE(text.find("stays empty"), std::string::npos) << text;
        // Two cases break the character table, so the list index can't tell them apart. The cut
        // text reports a byte, while the one with the time written as the text "300" reports row 1
        // and its member.
        EXPECT_NE(text.find(c.emptyIndex == 1 && c.characters != cut ? "dataCharacters[1].time" : "byte 9"),
                  std::string::npos)
            << text;
        // The next pass makes a manager of its own, so this one must not live on beside it.
        engine::DestroyImmediate(manager.gameObject());
    }
}

TEST(BalanceTables, RowsThatWouldMakeTheGameEndlessAreRefusedWithTheMember) {
    struct Case {
        const char* what;
        std::string (*parse)(std::string_view, std::string_view);
        std::string text;
        const char* error;
    };
    // Each wrapper gives its parser a throwaway row list and passes on the error text. As it
    // captures nothing, it converts to the plain function pointer in Case, which lets three row
    // types share one table.
    const auto characters = [](std::string_view text, std::string_view source) {
        std::vector<DataCharacter> rows;
        return ParseCharacterTable(text, source, rows);
    };
    const auto multipliers = [](std::string_view text, std::string_view source) {
        std::vector<DataMultiplier> rows;
        return ParseMultiplierTable(text, source, rows);
    };
    const auto upgrades = [](std::string_view text, std::string_view source) {
        std::vector<DataUpgrade> rows;
        return ParseUpgradeTable(text, source, rows);
    };
    // A valid first row with a trailing comma, so the bad value sits in row 1 and the index in the
    // message is tested too.
    const std::string row0 = R"({"id":0,"time":0,"hp":100,"dps":20},)";
    // In the case with a thousand blows each value is in range by itself; the refusal comes from
    // the pair: hp 20000 / dps 20 of row 0 = 1000 blows, above 300. The number 1e309 exceeds the
    // largest double, about 1.8e308, and is reported for the file as a whole, not for a member.
    const Case cases[] = {
        {"dps of 0", characters,
         R"({"dataCharacters":[)" + row0 + R"({"id":1,"time":300,"hp":170,"dps":0}]})",
         "chars.json: dataCharacters[1].dps: 0 is not between 1 and 100000"},
        {"negative hp", characters, R"({"dataCharacters":[{"id":0,"time":0,"hp":-5,"dps":20}]})",
         "dataCharacters[0].hp: -5 is not between 1 and 100000"},
        {"missing field", characters, R"({"dataCharacters":[)" + row0 + R"({"id":1,"time":300,"dps":30}]})",
         "dataCharacters[1].hp: missing"},
        {"time that falls", characters,
         R"({"dataCharacters":[)" + row0 + R"({"id":1,"time":0,"hp":1,"dps":1}]})",
         "dataCharacters[1].time: 0 does not rise above the row before (0)"},
        {"fight of a thousand blows", characters,
         R"({"dataCharacters":[)" + row0 + R"({"id":1,"time":300,"hp":20000,"dps":30}]})",
         "dataCharacters[1].hp: 20000 takes 1000 blows at the dps 20 of dataCharacters[0]; at most 300 "
         "allowed"},
        {"number beyond a double", characters, R"({"dataCharacters":[{"id":0,"time":1e309,"hp":1,"dps":1}]})",
         "chars.json: (file): holds a number too large to read"},
        {"no rows", multipliers, R"({"dataMultipliers":[]})", "dataMultipliers: expected at least one row"},
        {"platform time that repeats", multipliers,
         R"({"dataMultipliers":[{"id":0,"multiplier":1,"time":0},{"id":1,"multiplier":1.1,"time":0}]})",
         "dataMultipliers[1].time: 0 does not rise"},
        {"negative cost", upgrades, R"({"dataUpgrades":[{"year":100,"income":1,"cost":-1}]})",
         "dataUpgrades[0].cost: -1 is not between 0 and 1000000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string error = c.parse(c.text, "chars.json");
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        // With position 0, rfind matches only at the very start, so the message must open with the
        // source name it was given. The check above accepts a match anywhere.
        EXPECT_EQ(error.rfind("chars.json: ", 0), 0u) << error;
    }
}

TEST_F(DataManagerTest, ARefusedTableIsNamedByItsSourceOnce) {
    engine::testing::LogCapture capture;
    DataManager& manager = Make();
    // With a source set, the message names it in place of the field; the broken tables above,
    // loaded without one, are named by their field.
    manager.source_ListCharacter = "mods/data/characters.json";
    manager.data_ListCharacter_Default = R"({"dataCharacters":[{"id":0,"time":0,"hp":100,"dps":0}]})";
    Step();
    EXPECT_TRUE(manager.dataCharacters.empty());
    const std::string text = capture.Text();
    EXPECT_EQ(text.find("data_ListCharacter_Default"), std::string::npos) << text;
    EXPECT_NE(text.find("mods/data/characters.json: dataCharacters[0].dps: 0 is not between 1 and 100000; "
                        "the table stays empty"),
              std::string::npos)
        << text;
    // One line break means one message: the parser's refusal is not logged a second time by the
    // manager.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
}

TEST_F(DataManagerTest, SkinIsTheHighestRowTheYearsReachElseRowZero) {
    DataManager& manager = Make();
    Step();
    // Rows start at 100, 300, 600.
    struct Case {
        int years, skin;
    };
    // A row counts from its own year on: 299 still gives 0 and 300 gives 1. Years below the first
    // start, such as 99 or -5, fall back to row 0 instead of giving an invalid index.
    for (const Case& c : {Case{0, 0}, Case{99, 0}, Case{100, 0}, Case{299, 0}, Case{300, 1}, Case{599, 1},
                          Case{600, 2}, Case{100000, 2}, Case{-5, 0}}) {
        EXPECT_EQ(manager.SkinForYears(c.years), c.skin) << c.years;
    }
    manager.dataCharacters.clear();
    // An empty table also gives 0, a number with no row behind it, so a caller must check the size
    // before indexing with it.
    EXPECT_EQ(manager.SkinForYears(500), 0);
}

TEST_F(DataManagerTest, EveryStartAndResumeCountsASessionAfterTheRealTimeWait) {
    DataManager& manager = Make();
    manager.database.session = 4;
    engine::Time::SetTimeScale(0.0f);  // the wait is in real seconds
    Step();
    Step(30);  // 0.5 s: the check is still waiting
    EXPECT_TRUE(recorded.empty());
    EXPECT_FALSE(manager.isSessionRecorded);

    engine.SetPaused(true);
    engine.SetPaused(false);  // a second check while the first still waits
    // That makes 62 frames since the manager was created. The first check's 60 have run out, while
    // the one begun at the resume has had 31 and needs another batch.
    Step(31);
    EXPECT_EQ(recorded, std::vector<int>{5});
    EXPECT_TRUE(manager.isSessionRecorded);
    Step(30);
    // The two checks count separately, so the session goes from 4 to 5 and then to 6.
    EXPECT_EQ(recorded, (std::vector<int>{5, 6}));
    EXPECT_EQ(manager.database.session, 6);
}

// The saved text is a local reading, held against the UTC clock.
TEST_F(DataManagerTest, ARecentLastActiveTimeSuppressesTheCount) {
    struct Case {
        const char* zone;
        std::chrono::seconds lastActiveFromLocalNow;
        float duration;
        bool counted;
    };
    // The elapsed time is UTC now minus the stored local text. Three hours ahead of UTC that is
    // about -3 hours, below a duration of 0, so nothing is counted; five hours behind, it is about
    // +5 hours and counts. In UTC, 600 s fall short of 3600 and 7200 s exceed it.
    const std::vector<Case> cases{
        {"<+03>-3", 0s, 0.0f, false},  // local ahead of UTC: the save seems to lie in the future
        {"<-05>5", 0s, 0.0f, true},      {"UTC0", -600s, 3600.0f, false},
        {"UTC0", -7200s, 3600.0f, true}, {"UTC0", 0s, 0.0f, true},
    };
    for (const Case& c : cases) {
        // POSIX zone texts reverse the sign: -3 means three hours ahead of UTC, and 5 means five
        // hours behind it.
        ScopedTimeZone zone(c.zone);
        // The list belongs to the fixture and would otherwise carry a count over from the pass
        // before.
        recorded.clear();
        DataManager& manager = Make();
        manager.duration = c.duration;
        manager.database.lastActiveTime =
            DateTimeText::Format(DateTimeText::LocalNow() + c.lastActiveFromLocalNow);
        // Long enough for the manager to wake and for its 60-frame wait to end, so an empty list
        // means suppressed, not pending.
        Step(62);
        EXPECT_EQ(!recorded.empty(), c.counted) << c.zone << " " << c.lastActiveFromLocalNow.count();
        EXPECT_EQ(manager.isSessionRecorded, c.counted) << c.zone;
        engine::DestroyImmediate(manager.gameObject());
    }
}

TEST_F(DataManagerTest, PauseAndResumeSendTheOwnRecordsPlayTime) {
    services.ReadyTracker();
    DataManager& manager = Make();
    manager.database.timePlay = 120;
    Step();
    engine.SetPaused(true);
    EXPECT_EQ(services.analytics.userProperties["time_play"], "120");
    // The value changes between pause and resume, so finding 121 proves that the resume sends
    // again.
    manager.database.timePlay = 121;
    engine.SetPaused(false);
    EXPECT_EQ(services.analytics.userProperties["time_play"], "121");
}

TEST_F(DataManagerTest, BareEventsAreDroppedUntilTheServiceIsReady) {
    DataManager& manager = Make();
    Step();
    manager.LogEventOrvane("InterstitialAdLoadedEvent");
    EXPECT_TRUE(services.analytics.events.empty());
    manager.orvaneIsReady = true;
    manager.LogEventOrvane("BannerAdLoadedEvent");
    // The earlier event is gone for good: becoming ready does not send it late, so the list holds
    // the second name alone.
    EXPECT_EQ(services.analytics.Names(), std::vector<std::string>{"BannerAdLoadedEvent"});
}

}  // namespace
}  // namespace game::testing
