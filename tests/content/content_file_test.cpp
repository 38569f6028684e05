/*
 * Breaks content files on purpose and checks what the loaders log and hand back. The same fault
 * table is run twice: once with the bad file in an override folder, where the built-in file takes
 * over, and once in a copy of the built-in assets, where the fault is fatal. The broken-content
 * flag is shared by the whole process, so it is cleared around the loads.
 */
#include "content/content_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "common/log_capture.h"
#include "content/asset_paths.h"
#include "content/rate_popups.h"
#include "content/rate_settings_file.h"
#include "content/table_files.h"
#include "content_fixture.h"

namespace content {
namespace {

using content::testing::BuiltInFolder;
using content::testing::OverrideFolder;
using content::testing::ReadFile;

struct FileCase {
    const char* relative;
    const char* broken;
    const char* fault;
};

// A table and the rate settings: each file that cannot be used is one line naming it and the member.
const FileCase kFiles[] = {
    {kCharactersFile, R"({"dataCharacters":[{"id":0,"time":0,"hp":100,"dps":0}]})",
     "dataCharacters[0].dps: 0 is not between 1 and 100000"},
    {kUpgradesFile, R"({"dataUpgrades":[{"year":100,"income":1.0}]})", "dataUpgrades[0].cost: missing"},
    {kRateSettingsFile, R"({"minStarsToSend": 9})", "minStarsToSend: 9 is not between 1 and 5"},
};

// Loads the tables and the rate settings with `c.relative` broken in a `Folder`; returns the log.
template <class Folder>
std::string LoadWithBroken(const FileCase& c) {
    // The folder is in place before the loaders run and is gone again when this returns, so
    // callers see just the log text and the flag.
    Folder folder;
    folder.Write(c.relative, c.broken);
    // The flag outlives a load, so a value left by an earlier case would otherwise decide the
    // checks that follow.
    ClearBuiltInContentBroken();
    engine::testing::LogCapture capture;
    LoadTableFiles();
    LoadRateSettings();
    return capture.Text();
}

TEST(ContentFiles, BrokenOverrideIsReportedOnceAndTheBuiltInFileIsUsed) {
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(c.relative);
        const std::string text = LoadWithBroken<OverrideFolder>(c);
        EXPECT_NE(text.find("/" + std::string(c.relative) + ": " + c.fault + "; the built-in " +
                            (AssetPaths::BuiltIn() / c.relative).string() + " is used instead"),
                  std::string::npos)
            << text;
        // Both loaders ran, so a repeated report, or one about the file that was not broken, would
        // raise the count above one.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_FALSE(BuiltInContentBroken());
    }
    // What the fallback hands on is the built-in table itself.
    OverrideFolder folder;
    folder.Write(kFiles[0].relative, kFiles[0].broken);
    const TableFiles tables = LoadTableFiles();
    EXPECT_EQ(tables.characters.text, ReadFile(AssetPaths::BuiltIn() / kCharactersFile));
    EXPECT_EQ(tables.characterCount, 11);
}

TEST(ContentFiles, BrokenBuiltInFileIsFatal) {
    for (const FileCase& c : kFiles) {
        SCOPED_TRACE(c.relative);
        const std::string text = LoadWithBroken<BuiltInFolder>(c);
        EXPECT_TRUE(BuiltInContentBroken());
        EXPECT_NE(
            text.find(std::string(c.fault) + "; the built-in content is broken and the game cannot start"),
            std::string::npos)
            << text;
    }
    // The last case leaves the flag set, and later tests in this process expect it clear.
    ClearBuiltInContentBroken();
}

TEST(ContentFiles, HugeFileIsRefusedBeforeItIsRead) {
    OverrideFolder folder;
    // One byte over the limit: 1048576 + 1 = 1048577. Spaces are not JSON either, so a size
    // message shows that the size check came first.
    folder.Write(kUpgradesFile, std::string(kMaxContentFileBytes + 1, ' '));
    engine::testing::LogCapture capture;
    EXPECT_EQ(LoadTableFiles().upgrades.text, ReadFile(AssetPaths::BuiltIn() / kUpgradesFile));
    EXPECT_NE(capture.Text().find(": (file): 1048577 bytes, at most 1048576 allowed"), std::string::npos)
        << capture.Text();
}

}  // namespace
}  // namespace content
