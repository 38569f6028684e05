/*
 * Runs RunEventsCommand in process against a store that a real SqliteAnalytics has written into
 * the fixture's folder, and looks at exit code, output and error text apart from each other.
 * LogSample writes the data and ends with a flush, so the events are in the file before Run reads
 * it. Run then evens out the times so that whole outputs can be compared as exact strings. The
 * codes pinned here are 0 for a listing, even an empty one, 1 for a store that can't be read and 2
 * for arguments that make no sense.
 */
#include "platform/analytics/events_command.h"

#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "platform/analytics/analytics_test_support.h"
#include "platform/analytics/sqlite_analytics.h"

namespace platform::testing {
namespace {

namespace fs = std::filesystem;

struct Result {
    // -1 is none of the codes the tests expect, so a Result that was never filled in can't pass.
    int code = -1;
    std::string out;
    std::string err;
};

class EventsCommandTest : public AnalyticsTest {
protected:
    Result Run(const std::vector<std::string>& args) const {
        std::ostringstream out;
        std::ostringstream err;
        const int code = RunEventsCommand(args, dir_, out, err);
        // Times differ from run to run; everything else is exact.
        const std::regex time(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z)");
        // Only the output has its times replaced; the error text stays raw because tests search it
        // for the store's path.
        return {code, std::regex_replace(out.str(), time, "T"), err.str()};
    }

    // Logs four events, two of them named coin. The user id is set between the second and third,
    // so event 1 has no user while events 3 and 4 carry player-7.
    void LogSample(SqliteAnalytics& analytics) const {
        // Tab, newline and backslash would break a tab-separated line, so the text listing has to
        // escape them, while the JSON form must give them back unchanged.
        const std::array start{Text("level", "forest"), Text("note", "tab\there\nnew\\line")};
        analytics.LogEvent("run_start", start);
        const std::array coin{Number("value", 0.12)};
        analytics.LogEvent("coin", coin);
        analytics.SetUserId("player-7");
        analytics.SetUserProperty("skin", "gold");
        // Set after skin but sorts before it, so the --user output shows order by name and not
        // order of setting.
        analytics.SetUserProperty("age_group", "adult");
        const std::array end{Number("score", 1500), Text("empty", "")};
        analytics.LogEvent("run_end", end);
        const std::array coin2{Number("value", 3)};
        analytics.LogEvent("coin", coin2);
        analytics.Flush();
    }
};

TEST_F(EventsCommandTest, ListsEventsFilteredAndTailedWhileTheGameRuns) {
    SqliteAnalytics analytics(dir_);
    // The writer stays open for the whole test, so every Run below reads a store that is in use.
    LogSample(analytics);

    Result all = Run({});
    EXPECT_EQ(all.code, 0) << all.err;
    EXPECT_EQ(all.out,
              "1\tT\trun_start\tlevel=forest\tnote=tab\\there\\nnew\\\\line\n"
              "2\tT\tcoin\tvalue=0.12\n"
              "3\tT\trun_end\tscore=1500\tempty=\n"
              "4\tT\tcoin\tvalue=3\n");
    EXPECT_EQ(all.err, "");

    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    // Filters keep the stored numbers: coin lists 2 and 4, not 1 and 2. A tail of 0 or a name that
    // matches nothing gives empty output with code 0.
    const std::vector<Case> cases{
        {{"--name", "coin"}, "2\tT\tcoin\tvalue=0.12\n4\tT\tcoin\tvalue=3\n"},
        {{"--tail", "2"}, "3\tT\trun_end\tscore=1500\tempty=\n4\tT\tcoin\tvalue=3\n"},
        {{"--name", "coin", "--tail", "1"}, "4\tT\tcoin\tvalue=3\n"},
        {{"--tail", "0"}, ""},
        {{"--name", "nothing"}, ""},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(::testing::PrintToString(test.args));
        const Result result = Run(test.args);
        EXPECT_EQ(result.code, 0) << result.err;
        EXPECT_EQ(result.out, test.out);
    }
}

TEST_F(EventsCommandTest, JsonLinesMatchTheUploadForm) {
    {
        SqliteAnalytics analytics(dir_);
        LogSample(analytics);
    }
    const Result result = Run({"--json", "--tail", "2"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(
        result.out,
        R"({"seq":3,"time":"T","name":"run_end","params":[{"name":"score","value":1500.0},)"
        R"({"name":"empty","value":""}],"user_id":"player-7"})"
        "\n"
        R"({"seq":4,"time":"T","name":"coin","params":[{"name":"value","value":3.0}],"user_id":"player-7"})"
        "\n");
    const Result first = Run({"--json", "--name", "run_start"});
    // parse throws on anything after the first value, so this also shows that the filter let just
    // one line through.
    const nlohmann::json object = nlohmann::json::parse(first.out);
    EXPECT_EQ(object["params"][1]["value"], "tab\there\nnew\\line");
    EXPECT_FALSE(object.contains("user_id"));
}

TEST_F(EventsCommandTest, UserShowsTheIdThenPropertiesByName) {
    {
        SqliteAnalytics analytics(dir_);
        LogSample(analytics);
    }
    const Result result = Run({"--user"});
    EXPECT_EQ(result.code, 0) << result.err;
    EXPECT_EQ(result.out, "user_id\tplayer-7\nage_group\tadult\nskin\tgold\n");
}

TEST_F(EventsCommandTest, AMissingOrUnreadableStoreIsReportedAndLeftAlone) {
    Result result = Run({});
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find(File().string()), std::string::npos) << result.err;
    // Looking must not create the store, which a plain SQLite open would do.
    EXPECT_FALSE(fs::exists(File()));
    EXPECT_EQ(Run({"--user"}).code, 1);

    std::ofstream(File(), std::ios::binary) << "not a store";
    result = Run({});
    EXPECT_EQ(result.code, 1);
    EXPECT_NE(result.err.find(File().string()), std::string::npos) << result.err;
    // The damaged file must be the only entry: the command neither moves it aside, as
    // SqliteAnalytics does when it opens one, nor leaves files next to it.
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(dir_), fs::directory_iterator()),
              std::vector<fs::path>{File()});
    std::ifstream in(File(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
              "not a store");
}

TEST_F(EventsCommandTest, WordsItDoesNotKnowGiveTheUsage) {
    // Covers an option without its value, a tail that isn't a number or is negative, --user
    // together with --json, and a bare word.
    const std::vector<std::vector<std::string>> cases{
        {"--tail"},  {"--tail", "x"},      {"--tail", "-1"}, {"--name"},
        {"--bogus"}, {"--user", "--json"}, {"tail"},
    };
    for (const std::vector<std::string>& args : cases) {
        SCOPED_TRACE(::testing::PrintToString(args));
        const Result result = Run(args);
        EXPECT_EQ(result.code, 2);
        EXPECT_EQ(result.out, "");
        EXPECT_NE(result.err.find("usage: epoch-dash events"), std::string::npos) << result.err;
    }
}

}  // namespace
}  // namespace platform::testing
