/*
 * Gives content tests a temporary folder that serves as the asset override while an OverrideFolder
 * lives, and a helper that reads a file whole.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "content/asset_paths.h"

namespace content::testing {

// An --assets override folder of the test's own, removed (and the override cleared) afterwards.
class OverrideFolder {
public:
    OverrideFolder() {
        // Must run inside a test, since this is null elsewhere.
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        path_ = std::filesystem::temp_directory_path() /
                (std::string("epoch-content-") + test->name() + "-" + std::to_string(std::random_device{}()));
        // Write() creates no folders, so levels must exist beforehand.
        std::filesystem::create_directories(path_ / "levels");
        AssetPaths::SetOverride(path_);
    }
    ~OverrideFolder() {
        // Cleared first, so the override never names a deleted folder.
        AssetPaths::SetOverride(std::nullopt);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy's destructor would remove the folder while the first object still uses it.
    OverrideFolder(const OverrideFolder&) = delete;
    OverrideFolder& operator=(const OverrideFolder&) = delete;

    void Write(const std::filesystem::path& relative, const std::string& text) const {
        std::ofstream(path_ / relative, std::ios::binary) << text;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A file that cannot be opened yields an empty string.
inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace content::testing
