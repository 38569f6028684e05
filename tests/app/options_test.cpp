/*
 * Checks which command lines ParseOptions takes and which it refuses, and with what exit code and
 * message. Each test goes through Parse, which builds an argv, runs ParseOptions with std::cerr
 * redirected and returns exit code, error text and options together. An empty exit code means that
 * the words were accepted.
 */
#include "app/options.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/param_names.h"

namespace app {
namespace {

struct Parsed {
    std::optional<int> exitCode;
    std::string errors;
    Options options;
};

Parsed Parse(std::vector<std::string> words) {
    words.insert(words.begin(), "epoch-dash");
    std::vector<char*> argv;
    // The pointers lead into the strings of `words`, so the program name has to be inserted first:
    // a later insert could move the strings and leave argv dangling.
    for (std::string& word : words) argv.push_back(word.data());
    Parsed parsed;
    std::ostringstream errors;
    std::streambuf* const previous = std::cerr.rdbuf(errors.rdbuf());
    parsed.exitCode = ParseOptions(static_cast<int>(argv.size()), argv.data(), parsed.options);
    // Put back before `errors` goes out of scope, or std::cerr would keep writing to a destroyed
    // buffer.
    std::cerr.rdbuf(previous);
    parsed.errors = errors.str();
    return parsed;
}

struct Refusal {
    const char* name;
    std::vector<std::string> words;
    const char* says;
};
using engine::testing::PrintTo;

class OptionsRefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(OptionsRefusalTest, StopsWithAReason) {
    const Parsed parsed = Parse(GetParam().words);
    // An ASSERT, because the next line dereferences the optional.
    ASSERT_TRUE(parsed.exitCode);
    EXPECT_NE(*parsed.exitCode, 0);
    EXPECT_NE(parsed.errors.find(GetParam().says), std::string::npos) << parsed.errors;
}

// "--frames 0" gets the same refusal as no --frames at all: zero does not count as an end for a
// headless run.
INSTANTIATE_TEST_SUITE_P(
    Words, OptionsRefusalTest,
    ::testing::Values(Refusal{"HeadlessAlone", {"--headless"}, "--frames N or --autoplay N"},
                      Refusal{
                          "HeadlessUntilQuit", {"--headless", "--frames", "0"}, "--frames N or --autoplay N"},
                      Refusal{"NoLevelsForTheBot", {"--autoplay", "0"}, "not in range"},
                      Refusal{"LevelNotANumber", {"--level", "abc"}, "'abc' is not a whole number"},
                      Refusal{"FramesNotWhole", {"--frames", "1.5"}, "not a whole number"},
                      Refusal{"LevelZero", {"--level", "0"}, "not in range"},
                      Refusal{"EmptyDataDir", {"--data-dir", ""}, "empty"},
                      Refusal{"EmptyDataDirOfACommand", {"prefs", "list", "--data-dir", ""}, "empty"}),
    engine::testing::kCaseName);

TEST(OptionsTest, HeadlessRunsThatEndAreTaken) {
    for (const std::vector<std::string>& words : {std::vector<std::string>{"--headless", "--frames", "10"},
                                                  {"--headless", "--autoplay", "1"},
                                                  {"--headless", "--screenshot", "shot.png"},
                                                  {"--headless", "prefs", "list"}}) {
        const Parsed parsed = Parse(words);
        EXPECT_FALSE(parsed.exitCode) << words.back() << ": " << parsed.errors;
    }
}

TEST(OptionsTest, TheHeadlessRefusalIsExitTwo) {
    // The case above accepts any code but zero; here the exact value is fixed for a headless run
    // without an end and for an empty data folder.
    EXPECT_EQ(Parse({"--headless"}).exitCode, 2);
    EXPECT_EQ(Parse({"--data-dir", ""}).exitCode, 2);
}

}  // namespace
}  // namespace app
