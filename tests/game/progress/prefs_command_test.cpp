/*
 * Runs the preference command in-process and checks its exit code, output and error text. Run
 * passes the words and the test's own folder and captures both streams; what one call leaves for
 * the next is the store file in that folder. Some tests also open that file through engine::Prefs,
 * to put values in or to confirm what was written. The codes checked are 0 for success, 1 for a
 * missing key or a store that refuses a change, and 2 with a usage text for wrong words.
 */
#include "game/services/prefs_command.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sstream>
#include <string>
#include <vector>

#include "engine/storage/prefs.h"
#include "progress_fixture.h"

namespace game::testing {
namespace {

class PrefsCommandTest : public ::testing::Test {
protected:
    struct Result {
        int code;
        std::string out, err;
    };

    Result Run(const std::vector<std::string>& args) {
        std::ostringstream out, err;
        const int code = RunPrefsCommand(args, folder.path(), out, err);
        return {code, out.str(), err.str()};
    }

    // GoogleTest builds a new fixture object for every test, so each one starts with an empty
    // folder and no store.
    TempFolder folder;
};

TEST_F(PrefsCommandTest, SetInfersOrTakesTheKindAndListShowsItSorted) {
    struct Case {
        std::vector<std::string> set;
        std::string line;
    };
    // Keys start with a, b, c and so on, so the lines joined in this order are also the sorted
    // listing; a new case must keep that order. 99999999999 is beyond a 32-bit int (at most
    // 2147483647) and so becomes a float. A kind flag may stand before or after the key and value,
    // and after "--" even "--int" is plain text. Tabs and newlines are listed as escapes, which
    // keeps one line per key.
    const std::vector<Case> cases{
        {{"set", "a_int", "42"}, "a_int\tint\t42"},
        {{"set", "b_negative", "-3"}, "b_negative\tint\t-3"},
        {{"set", "c_float", "2.5"}, "c_float\tfloat\t2.5"},
        {{"set", "d_exponent", "1e3"}, "d_exponent\tfloat\t1000"},
        {{"set", "e_too_big_for_int", "99999999999"}, "e_too_big_for_int\tfloat\t1e+11"},
        {{"set", "f_word", "abc"}, "f_word\ttext\tabc"},
        {{"set", "g_trailing", "12abc"}, "g_trailing\ttext\t12abc"},
        {{"set", "h_infinite", "inf"}, "h_infinite\ttext\tinf"},
        {{"set", "i_empty", ""}, "i_empty\ttext\t"},
        {{"set", "--text", "j_forced_text", "42"}, "j_forced_text\ttext\t42"},
        {{"set", "k_forced_float", "3", "--float"}, "k_forced_float\tfloat\t3"},
        {{"set", "--", "l_dashes", "--int"}, "l_dashes\ttext\t--int"},
        {{"set", "m_lines", "one\ttwo\nthree"}, "m_lines\ttext\tone\\ttwo\\nthree"},
    };
    std::string expected;
    for (const Case& c : cases) {
        const Result result = Run(c.set);
        EXPECT_EQ(result.code, 0) << c.line << ": " << result.err;
        expected += c.line + "\n";
    }
    EXPECT_EQ(Run({"set", "a_int", "7"}).code, 0);  // replaces the value
    // The first "42" belongs to a_int, whose line comes first; the 42 of j_forced_text further
    // down stays.
    expected.replace(expected.find("42"), 2, "7");

    const Result listed = Run({"list"});
    EXPECT_EQ(listed.code, 0);
    EXPECT_EQ(listed.out, expected);
}

TEST_F(PrefsCommandTest, GetPrintsTheStoredTextExactly) {
    const std::string record = R"({"lastActiveTime":"03/05/2024 10:20:30","note":"say \"hi\"\\"})";
    {
        // The inner block closes this handle before the command opens the same file.
        auto prefs = engine::Prefs::Open(PrefsFile(folder.path()));
        prefs->SetString("DATABASE", record);
        prefs->SetFloat("volume", 0.1f);
    }
    // Quotes and backslashes come back unescaped here, unlike the tab and newline escapes of a
    // listing.
    EXPECT_EQ(Run({"get", "DATABASE"}).out, record + "\n");
    EXPECT_EQ(Run({"get", "volume"}).out, "0.1\n");
    EXPECT_EQ(Run({"set", "--int", "level", "12"}).code, 0);
    auto prefs = engine::Prefs::Open(PrefsFile(folder.path()));
    EXPECT_EQ(prefs->GetInt("level"), 12);
}

TEST_F(PrefsCommandTest, UnknownKeysFailWithExitCodeOne) {
    // With no store yet, looking creates none.
    const Result none = Run({"list"});
    EXPECT_EQ(none.code, 0);
    EXPECT_EQ(none.out, "");
    EXPECT_EQ(Run({"get", "DATABASE"}).code, 1);
    EXPECT_FALSE(std::filesystem::exists(PrefsFile(folder.path())));

    EXPECT_EQ(Run({"set", "kept", "1"}).code, 0);
    // The store now exists and holds another key, so the failure is about the key and not about a
    // missing file.
    for (const char* action : {"get", "delete"}) {
        const Result result = Run({action, "missing"});
        EXPECT_EQ(result.code, 1) << action;
        EXPECT_EQ(result.out, "") << action;
        EXPECT_NE(result.err.find("no key 'missing'"), std::string::npos) << result.err;
    }
    EXPECT_EQ(Run({"delete", "kept"}).code, 0);
    EXPECT_EQ(Run({"get", "kept"}).code, 1);
}

TEST_F(PrefsCommandTest, WrongWordsGiveUsageAndExitCodeTwo) {
    // Gives the refused sets of "seed" below an old value that must survive them.
    EXPECT_EQ(Run({"set", "seed", "1"}).code, 0);
    const std::vector<std::vector<std::string>> cases{
        {},
        {"frob"},
        {"get"},
        {"list", "extra"},
        {"delete", "a", "b"},
        {"set", "key"},
        {"set", "--int", "--text", "key", "1"},
        {"set", "--bogus", "key", "1"},
        {"set", "--int", "seed", "2.5"},
        {"set", "--float", "seed", "nan"},
    };
    for (const auto& args : cases) {
        const Result result = Run(args);
        // args[0] on the empty case would be undefined behaviour, hence the separate name.
        const std::string shown = args.empty() ? "(none)" : args[0] + " ...";
        EXPECT_EQ(result.code, 2) << shown;
        EXPECT_NE(result.err.find("usage: epoch-dash prefs"), std::string::npos) << shown;
    }
    EXPECT_EQ(Run({"get", "seed"}).out, "1\n") << "a refused set changes nothing";
}

// A store that can be read but not written still shows its values, and a change says it was not stored.
TEST_F(PrefsCommandTest, ReadOnlyStoreIsListedButRefusesChanges) {
    if (geteuid() == 0) GTEST_SKIP() << "running as root, which may write anywhere";
    EXPECT_EQ(Run({"set", "level", "7"}).code, 0);
    // Replaces all permission bits with owner read. The folder itself stays writable, so the file
    // can still be removed after the test.
    std::filesystem::permissions(PrefsFile(folder.path()), std::filesystem::perms::owner_read);

    EXPECT_EQ(Run({"get", "level"}).out, "7\n");
    for (const std::vector<std::string>& change :
         {std::vector<std::string>{"set", "level", "8"}, std::vector<std::string>{"delete", "level"}}) {
        const Result result = Run(change);
        // The words are right and the store refuses, so the code is 1 and not the 2 of a usage
        // error.
        EXPECT_EQ(result.code, 1) << change[0];
        EXPECT_NE(result.err.find("cannot be written"), std::string::npos) << result.err;
    }
    EXPECT_EQ(Run({"get", "level"}).out, "7\n");
}

}  // namespace
}  // namespace game::testing
