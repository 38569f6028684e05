/*
 * Checks that WhyNotWritable gives a reason for paths that cannot be written and none for those
 * that can, without leaving a trace on disk in either writable case.
 */
#include "app/writable_file.h"

#include <gtest/gtest.h>

#include <fstream>

namespace app {
namespace {

TEST(WritableFileTest, TellsWhyAFileCannotBeWritten) {
    const auto folder = std::filesystem::temp_directory_path();
    // /proc refuses writes even to root, whom permission bits do not stop.
    for (const std::filesystem::path& file :
         {folder / "epoch-no-such-folder" / "shot.png", folder, std::filesystem::path("/proc/version")}) {
        EXPECT_TRUE(WhyNotWritable(file)) << file;
    }
}

TEST(WritableFileTest, AWritableFileIsLeftAsItWas) {
    const auto fresh = std::filesystem::temp_directory_path() / "epoch-writable-fresh.png";
    // A file left by an earlier run would make the existence check below fail.
    std::filesystem::remove(fresh);
    EXPECT_FALSE(WhyNotWritable(fresh));
    EXPECT_FALSE(std::filesystem::exists(fresh));

    const auto kept = std::filesystem::temp_directory_path() / "epoch-writable-kept.png";
    std::ofstream(kept) << "picture";
    EXPECT_FALSE(WhyNotWritable(kept));
    // "picture" is 7 bytes; a probe that truncated the file would leave 0.
    EXPECT_EQ(std::filesystem::file_size(kept), 7u);
    std::filesystem::remove(kept);
}

}  // namespace
}  // namespace app
