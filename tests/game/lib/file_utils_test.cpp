/*
 * Checks, on a table of paths, that the name is the trimmed text between the last slash and the
 * first dot after it, and that the id is the same text untrimmed.
 */
#include "game/lib/file_utils.h"

#include <gtest/gtest.h>

#include <string>

namespace game::testing {
namespace {

struct PathCase {
    const char* path;
    const char* name;
    const char* id;
};

TEST(FileUtilsTest, NameAndIdComeFromTheLastPartBeforeItsFirstDot) {
    // In these rows a run of spaces and dashes becomes one underscore in the id: "Boss - Red"
    // gives Boss_Red.
    const PathCase cases[] = {
        {"a/b/Level 12.json", "Level 12", "Level_12"},
        {"x/Boss - Red.png", "Boss - Red", "Boss_Red"},
        {"https://h/skins/red-hat.v2.png", "red-hat", "red_hat"},
        {"x/ Padded .png", "Padded", "_Padded_"},
        {"x/noext", "", ""},
        {"dir.d/noext", "", ""},
        {"", "", ""},
    };
    for (const PathCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileUtils::GetNameByPath(c.path), c.name);
        EXPECT_EQ(FileUtils::GetIdByPath(c.path), c.id);
    }
}

}  // namespace
}  // namespace game::testing
