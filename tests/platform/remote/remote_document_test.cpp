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
    EXPECT_EQ(document.values, (RemoteValues{{"speed", 2.5},
                                             {"lives", 3.0},
                                             {"neg", -4.0},
                                             {"huge", 1e300},
                                             {"wide", 123456789012345678901234.0}}));
}

TEST(RemoteDocumentTest, SkipsAndReportsEachMemberThatIsNotANumber) {
    RemoteDocument document = ParseRemoteDocument(
        R"({"a": "1", "b": true, "c": null, "d": [1], "e": {"x": 1}, "ok": 7})", "https://host/r.json");
    EXPECT_FALSE(document.refused);
    EXPECT_EQ(document.values, (RemoteValues{{"ok", 7.0}}));
    EXPECT_EQ(document.problems, (std::vector<std::string>{
                                     R"(https://host/r.json: key "a" is string, not a number; skipped)",
                                     R"(https://host/r.json: key "b" is boolean, not a number; skipped)",
                                     R"(https://host/r.json: key "c" is null, not a number; skipped)",
                                     R"(https://host/r.json: key "d" is array, not a number; skipped)",
                                     R"(https://host/r.json: key "e" is object, not a number; skipped)",
                                 }));
}

TEST(RemoteDocumentTest, RefusesTheWholeDocumentWithOneReason) {
    struct Case {
        std::string text;
        std::string reason;
    };
    const Case cases[] = {
        {"garbage", "not valid JSON (parse error at line 1, column 1"},
        {"", "not valid JSON ("},
        {R"({"a": 1,})", "not valid JSON ("},
        {R"({"a": 1e999})", "not valid JSON (number overflow parsing '1e999')"},
        {"[1, 2]", "not a JSON object but array"},
        {"42", "not a JSON object but number"},
        {"{\"pad\": \"" + std::string(kMaxRemoteDocumentBytes, ' ') + "\"}", "larger than 65536 bytes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.substr(0, 40));
        RemoteDocument document = ParseRemoteDocument(c.text, "remote.json");
        EXPECT_TRUE(document.refused);
        EXPECT_TRUE(document.values.empty());
        ASSERT_EQ(document.problems.size(), 1u);
        EXPECT_EQ(document.problems[0].rfind("remote.json: remote settings refused: " + c.reason, 0), 0u)
            << document.problems[0];
    }
}

}  // namespace
}  // namespace platform
