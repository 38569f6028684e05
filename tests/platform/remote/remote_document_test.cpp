/*
 * Passes text straight to ParseRemoteDocument and checks the refused flag, the values and the
 * problems it returns. Parsing is all or nothing: a document gives its numbers with no problems,
 * or no values and a single reason prefixed with the source name passed in.
 */
#include "platform/remote/remote_document.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(RemoteDocumentTest, KeepsNumbersIncludingHugeOnes) {
    RemoteDocument document = ParseRemoteDocument(
        R"({"speed": 2.5, "lives": 3, "neg": -4, "huge": 1e300, "wide": 123456789012345678901234})",
        "remote.json");
    EXPECT_FALSE(document.refused);
    EXPECT_TRUE(document.problems.empty());
    // Integers come back as doubles too. "wide" has 24 digits, too many for a 64-bit integer, and
    // is kept as the nearest double.
    EXPECT_EQ(document.values, (RemoteValues{{"speed", 2.5},
                                             {"lives", 3.0},
                                             {"neg", -4.0},
                                             {"huge", 1e300},
                                             {"wide", 123456789012345678901234.0}}));
}

TEST(RemoteDocumentTest, RefusesTheWholeDocumentWithOneReason) {
    struct Case {
        std::string text;
        std::string reason;
    };
    // The last text is also a string member, yet the size is the reported reason, so the size
    // check comes before the member check.
    const Case cases[] = {
        {"garbage", "not valid JSON (parse error at line 1, column 1"},
        {"", "not valid JSON ("},
        {R"({"a": 1,})", "not valid JSON ("},
        {R"({"a": 1e999})", "not valid JSON (number overflow parsing '1e999')"},
        {"[1, 2]", "not a JSON object but array"},
        {"42", "not a JSON object but number"},
        // One key that is not a number refuses the numbers beside it too.
        {R"({"ok": 7, "a": "1"})", R"("a" is string, not a number)"},
        {R"({"b": true, "ok": 7})", R"("b" is boolean, not a number)"},
        {R"({"c": null})", R"("c" is null, not a number)"},
        {"{\"pad\": \"" + std::string(kMaxRemoteDocumentBytes, ' ') + "\"}", "larger than 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        RemoteDocument document = ParseRemoteDocument(c.text, "remote.json");
        EXPECT_TRUE(document.refused);
        EXPECT_TRUE(document.values.empty());
        // Stops the test here on a wrong count, since the next line reads the first element.
        ASSERT_EQ(document.problems.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test and a reason may be cut short, as in "not valid JSON (".
        EXPECT_EQ(document.problems[0].rfind("remote.json: remote settings refused: " + c.reason, 0), 0u)
            << document.problems[0];
    }
}

}  // namespace
}  // namespace platform
