/*
 * Checks ToJson and FromJson on small records whose Fields() tuples pair a JSON name with a member
 * pointer. The tests either write a record and compare the exact text, or read text into a record
 * and compare its members with expected values. The JsonResult of a read carries the error with
 * its offset and the paths of skipped or converted members. Where log output matters, a LogCapture
 * is created before the read, so that messages logged during the call are caught.
 */
#include "engine/storage/json_record.h"

#include <gtest/gtest.h>
#include <spdlog/spdlog.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/log_capture.h"

namespace engine::testing {
namespace {

// Dark is 3 rather than 1, so the "theme":3 in the expected text can only be the enumerator's
// value, not its position.
enum class Theme { Light = 0, Dark = 3 };

// Serves both as a single nested member and as a vector element. The tag default is not empty,
// which lets the tests tell a missing tag ("none") from one stored as an empty string.
struct Unlock {
    int level = 0;
    std::string tag = "none";

    bool operator==(const Unlock&) const = default;
    static constexpr auto Fields() {
        return std::tuple{Field{"level", &Unlock::level}, Field{"tag", &Unlock::tag}};
    }
};

struct GameData {
    int level = 0;
    float ratio = 1.0f;
    bool removeAds = false;
    std::string name;
    std::vector<int> skins;
    Unlock inner;
    std::vector<Unlock> unlocks;
    std::vector<float> times;
    std::vector<bool> flags;
    std::vector<std::string> tags;
    Theme theme = Theme::Light;
    unsigned coins = 0;

    // The defaulted comparison picks up a new member by itself, but Fields() does not: a member
    // has to be added there by hand to be written and read.
    bool operator==(const GameData&) const = default;
    // The tuple order is the order of members in the written text, so moving an entry breaks the
    // exact strings expected below.
    static constexpr auto Fields() {
        return std::tuple{Field{"level", &GameData::level},         Field{"ratio", &GameData::ratio},
                          Field{"removeAds", &GameData::removeAds}, Field{"name", &GameData::name},
                          Field{"skins", &GameData::skins},         Field{"inner", &GameData::inner},
                          Field{"unlocks", &GameData::unlocks},     Field{"times", &GameData::times},
                          Field{"flags", &GameData::flags},         Field{"tags", &GameData::tags},
                          Field{"theme", &GameData::theme},         Field{"coins", &GameData::coins}};
    }
};

// Compared member by member in its test, because the invalid bytes in text are expected to come
// back changed.
struct Limits {
    std::int64_t smallest = 0;
    std::uint64_t largest = 0;
    std::vector<float> floats;
    double precise = 0.0;
    std::string text;

    static constexpr auto Fields() {
        return std::tuple{Field{"smallest", &Limits::smallest}, Field{"largest", &Limits::largest},
                          Field{"floats", &Limits::floats}, Field{"precise", &Limits::precise},
                          Field{"text", &Limits::text}};
    }
};

GameData SampleGameData() {
    GameData data;
    data.level = 5;
    data.ratio = 1.5f;
    data.removeAds = true;
    // Holds a quote, a backslash, a newline, a control byte and the two-byte UTF-8 form of é. The
    // first four must be escaped in the output, while the last stays as raw bytes.
    data.name = "Ann \"A\"\\\n\x01\xc3\xa9";
    data.skins = {3, -1, 2};
    data.inner = {7, "gold"};
    data.unlocks = {{1, "a"}, {2, ""}};
    data.times = {0.1f, 2.0f};
    data.flags = {true, false};
    data.tags = {"x"};
    data.theme = Theme::Dark;
    // Larger than the greatest 32-bit int, 2147483647, so it fails if the value passes through a
    // signed int on the way.
    data.coins = 4000000000u;
    return data;
}

TEST(JsonRecordTest, WritesTheEngineFormAndReadsItBackExactly) {
    // The UTF-8 bytes sit in an ordinary literal between the raw ones, since a raw literal would
    // keep \xc3 as four characters. Floats appear in short form: 0.1f is 0.1, and 2.0f keeps its
    // fraction.
    const std::string expected =
        R"({"level":5,"ratio":1.5,"removeAds":true,"name":"Ann \"A\"\\\n\u0001)"
        "\xc3\xa9"
        R"(","skins":[3,-1,2],"inner":{"level":7,"tag":"gold"},"unlocks":[{"level":1,"tag":"a"},)"
        R"({"level":2,"tag":""}],"times":[0.1,2.0],"flags":[true,false],"tags":["x"],"theme":3,)"
        R"("coins":4000000000})";
    const GameData original = SampleGameData();
    EXPECT_EQ(ToJson(original), expected);

    GameData read;
    // Reads the literal instead of the ToJson output, so a mistake shared by writer and reader
    // cannot cancel itself out.
    const JsonResult result = FromJson(expected, read, "sample");
    EXPECT_TRUE(result.Ok()) << result.error;
    EXPECT_TRUE(result.skippedMembers.empty());
    EXPECT_EQ(read, original);
    // Default and empty members are written too, not left out.
    EXPECT_EQ(ToJson(GameData{}), R"({"level":0,"ratio":1.0,"removeAds":false,"name":"","skins":[],)"
                                  R"("inner":{"level":0,"tag":"none"},"unlocks":[],"times":[],"flags":[],)"
                                  R"("tags":[],"theme":0,"coins":0})");
}

// Values at the edges of their types must come back bit for bit, and text that is not valid UTF-8 must not
// make the whole record unreadable.
TEST(JsonRecordTest, ExtremeValuesRoundTrip) {
    Limits limits;
    // Both integer limits lie beyond 2^53, above which a double cannot hold every whole number, so
    // reading them through a double would lose digits.
    limits.smallest = std::numeric_limits<std::int64_t>::min();
    limits.largest = std::numeric_limits<std::uint64_t>::max();
    // 16777217 is 2^24 + 1, which a float cannot hold; the literal is already rounded to 16777216
    // before it is written.
    limits.floats = {std::numeric_limits<float>::max(),
                     std::numeric_limits<float>::denorm_min(),
                     -0.0f,
                     1e20f,
                     16777217.0f,
                     -3.25e-5f};
    // The sum is 0.30000000000000004 as a double, so it needs 17 significant digits to come back
    // equal.
    limits.precise = 0.1 + 0.2;
    // \xff never occurs in UTF-8, and \xc3 starts a two-byte sequence that the following space
    // breaks off. Each of the two becomes one U+FFFD, the bytes ef bf bd.
    limits.text = "ok \xff\xc3 end";

    const std::string text = ToJson(limits);
    Limits read;
    const JsonResult result = FromJson(text, read, "limits");
    ASSERT_TRUE(result.Ok()) << result.error << " in " << text;
    EXPECT_EQ(read.smallest, limits.smallest);
    EXPECT_EQ(read.largest, limits.largest);
    ASSERT_EQ(read.floats, limits.floats);
    // -0.0f == 0.0f holds, so the vector comparison above would not notice a lost sign.
    EXPECT_TRUE(std::signbit(read.floats[2]));
    EXPECT_EQ(read.precise, limits.precise);
    EXPECT_EQ(read.text, "ok \xef\xbf\xbd\xef\xbf\xbd end");
    // Equal text on the second writing shows that the bad bytes were already replaced during the
    // first one.
    EXPECT_EQ(ToJson(read), text);
}

TEST(JsonRecordTest, MissingMembersKeepDefaultsAndUnknownOnesAreIgnored) {
    GameData data;
    // A value other than the default shows that a nested object is merged: the text gives inner
    // only a tag, so level must stay 4 instead of going back to 0.
    data.inner.level = 4;
    const JsonResult result = FromJson(
        R"({"future":{"deep":[1,{"x":null}]},"level":9,"inner":{"tag":"t","extra":1},"times":[1,2.5]})", data,
        "partial");

    EXPECT_TRUE(result.Ok()) << result.error;
    EXPECT_TRUE(result.skippedMembers.empty());
    GameData expected;
    expected.level = 9;
    expected.inner = {4, "t"};
    expected.times = {1.0f, 2.5f};
    EXPECT_EQ(data, expected);
}

TEST(JsonRecordTest, WrongTypesKeepTheirValueAreReportedAndTheRestIsRead) {
    GameData data;
    // One bad element rejects a whole array of numbers: [1, "2", 3] leaves {8} in place, not {1,
    // 3}.
    data.skins = {8};
    LogCapture log;
    const JsonResult result = FromJson(R"({
        "level": 5000000000,
        "ratio": true,
        "removeAds": 1,
        "name": null,
        "skins": [1, "2", 3],
        "inner": {"level": "x", "tag": "kept"},
        "unlocks": [{"level": 1}, {"level": 2.5, "tag": "b"}],
        "times": {"not": "an array"},
        "flags": [true],
        "theme": 1.5,
        "coins": -1,
        "tags": ["fine"]
    })",
                                       data, "save.json");

    EXPECT_TRUE(result.Ok()) << result.error;
    // Paths use dots and zero-based indexes. In an array of objects only the bad member is
    // skipped, so unlocks[1] is still added, with level at its default 0 and tag "b".
    EXPECT_EQ(result.skippedMembers,
              (std::vector<std::string>{"level", "ratio", "removeAds", "name", "skins[1]", "inner.level",
                                        "unlocks[1].level", "times", "theme", "coins"}));
    GameData expected;
    expected.skins = {8};
    expected.inner.tag = "kept";
    expected.unlocks = {{1, "none"}, {0, "b"}};
    expected.flags = {true};
    expected.tags = {"fine"};
    EXPECT_EQ(data, expected);
    EXPECT_NE(log.Text().find("'save.json'"), std::string::npos) << log.Text();
    EXPECT_NE(log.Text().find("'unlocks[1].level'"), std::string::npos) << log.Text();
}

TEST(JsonRecordTest, WholeNumbersWrittenWithAFractionReadAsIntegers) {
    GameData data;
    // Uses the default reading, so 7.0 counts as an integer without asking for conversion, while
    // the 2.5 and 1.5 of the test above are skipped.
    const JsonResult result = FromJson(R"({"level":7.0,"coins":12.0,"skins":[-2.0]})", data, "tool output");
    EXPECT_TRUE(result.Ok() && result.skippedMembers.empty()) << result.error;
    EXPECT_EQ(data.level, 7);
    EXPECT_EQ(data.coins, 12u);
    EXPECT_EQ(data.skins, std::vector<int>{-2});
}

TEST(JsonRecordTest, MalformedTextLeavesTheRecordUntouchedAndNamesSourceAndPosition) {
    struct Case {
        const char* text;
        std::size_t offset;
        const char* position;
    };
    // The offset is where parsing cannot go on, not where the bad word starts: "trailing" begins
    // at byte 12, but its "tr" could still become true, so the error is at 14. Valid JSON that is
    // not an object is refused at the start of its value.
    const std::vector<Case> cases{
        {"", 0, "line 1, column 1 (byte 0)"},
        {"not json", 1, "line 1, column 2 (byte 1)"},
        {R"({"level":5,"name":"ab)", 21, "line 1, column 22 (byte 21)"},
        {R"({"level":5)", 10, "line 1, column 11 (byte 10)"},
        {"{\n  \"level\": 5,\n  oops\n}", 18, "line 3, column 3 (byte 18)"},
        {R"({"level":5} trailing)", 14, "line 1, column 15 (byte 14)"},
        {"[1, 2]", 0, "line 1, column 1 (byte 0)"},
        {"\n  \"text\"", 3, "line 2, column 3 (byte 3)"},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        // Starting from a filled record shows that a failed read does not reset members to their
        // defaults either.
        GameData data = SampleGameData();
        LogCapture log;
        const JsonResult result = FromJson(testCase.text, data, "DATABASE");

        EXPECT_FALSE(result.Ok());
        EXPECT_EQ(result.errorOffset, testCase.offset);
        EXPECT_NE(result.error.find("'DATABASE'"), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(testCase.position), std::string::npos) << result.error;
        EXPECT_NE(log.Text().find(result.error), std::string::npos) << log.Text();
        EXPECT_EQ(data, SampleGameData());
    }
}

// Values another writer stored in another type are read when nothing is lost, each with a warning naming
// the member; anything that would need guessing is still skipped.
TEST(JsonRecordTest, ConvertingReadTakesLosslessFormsOnly) {
    // An empty expect function means that the record must still equal a default GameData.
    struct Case {
        const char* text;
        const char* member;
        bool converted;
        std::function<void(GameData&)> expect;
    };
    // The whole string has to be a number that fits the member: " 7" and "7x" fail, 5000000000 is
    // too large for int and 1e39 for float. Conversion is not symmetric: 1 becomes true, but true
    // does not become a number.
    const std::vector<Case> cases{
        {R"({"level":"7"})", "level", true, [](GameData& d) { d.level = 7; }},
        {R"({"level":"-7.0"})", "level", true, [](GameData& d) { d.level = -7; }},
        {R"({"level":"7.5"})", "level", false, {}},
        {R"({"level":" 7"})", "level", false, {}},
        {R"({"level":"7x"})", "level", false, {}},
        {R"({"level":"5000000000"})", "level", false, {}},
        {R"({"level":true})", "level", false, {}},
        {R"({"coins":"12"})", "coins", true, [](GameData& d) { d.coins = 12; }},
        {R"({"coins":"-1"})", "coins", false, {}},
        {R"({"ratio":"2.5"})", "ratio", true, [](GameData& d) { d.ratio = 2.5f; }},
        {R"({"ratio":"1e39"})", "ratio", false, {}},
        {R"({"removeAds":1})", "removeAds", true, [](GameData& d) { d.removeAds = true; }},
        {R"({"removeAds":"true"})", "removeAds", true, [](GameData& d) { d.removeAds = true; }},
        {R"({"removeAds":2})", "removeAds", false, {}},
        {R"({"theme":"3"})", "theme", true, [](GameData& d) { d.theme = Theme::Dark; }},
        {R"({"skins":["1",2]})", "skins[0]", true,
         [](GameData& d) {
             // A converted element does not reject its array; only its own path, skins[0], is
             // reported.
             d.skins = {1, 2};
         }},
        {R"({"name":5})", "name", false, {}},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(testCase.text);
        GameData data;
        LogCapture log;
        const JsonResult result = FromJson(testCase.text, data, "DATABASE", JsonReading::Convert);

        ASSERT_TRUE(result.Ok()) << result.error;
        const std::vector<std::string> named{testCase.member};
        // The member must be in exactly one of the two lists, and the other list must be empty.
        EXPECT_EQ(result.convertedMembers, testCase.converted ? named : std::vector<std::string>{});
        EXPECT_EQ(result.skippedMembers, testCase.converted ? std::vector<std::string>{} : named);
        GameData expected;
        if (testCase.expect) testCase.expect(expected);
        EXPECT_EQ(data, expected);
        EXPECT_NE(log.Text().find("'DATABASE': '" + std::string(testCase.member) + "'"), std::string::npos)
            << log.Text();
    }
    // The same text that gives 7 with JsonReading::Convert is skipped when no mode is passed, so
    // conversion has to be asked for.
    GameData strict;
    EXPECT_EQ(FromJson(R"({"level":"7"})", strict, "DATABASE").skippedMembers,
              std::vector<std::string>{"level"});
}

}  // namespace
}  // namespace engine::testing
