/*
 * Gives a test a temporary asset folder and points the content code at it for as long as the
 * object lives. The constructor makes the folder and redirects the asset paths, Write fills in
 * files, and the destructor undoes both. The redirection is global, so two folders of the same
 * role must not overlap in time.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "content/asset_paths.h"

namespace content::testing {

// A folder of the test's own standing in for the --assets override, or for the built-in assets (then a
// copy of them, so that a test can break a shipped file); removed, and the stand-in cleared, afterwards.
class AssetFolder {
public:
    enum class Role { kOverride, kBuiltIn };

    explicit AssetFolder(Role role) : role_(role) {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // The random number keeps two runs of the same test from sharing a folder.
        path_ = std::filesystem::temp_directory_path() /
                (std::string("epoch-content-") + test->name() + "-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(path_ / "levels");
        if (role_ == Role::kOverride) {
            AssetPaths::SetOverride(path_);
            return;
        }
        // The copy has to come before SetBuiltIn, since BuiltIn() is its source and would
        // afterwards name this folder.
        std::filesystem::copy(AssetPaths::BuiltIn(), path_, std::filesystem::copy_options::recursive);
        AssetPaths::SetBuiltIn(path_);
    }
    ~AssetFolder() {
        if (role_ == Role::kOverride) {
            AssetPaths::SetOverride(std::nullopt);
        } else {
            AssetPaths::SetBuiltIn(std::nullopt);
        }
        // The overload with an error code does not throw when a file cannot be removed, which
        // matters inside a destructor.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    // A copy would clear the redirection and delete the folder while the other object still uses
    // them.
    AssetFolder(const AssetFolder&) = delete;
    AssetFolder& operator=(const AssetFolder&) = delete;

    void Write(const std::filesystem::path& relative, const std::string& text) const {
        std::filesystem::create_directories((path_ / relative).parent_path());
        // The temporary stream closes at the end of this statement, so the text can be read back
        // as soon as Write returns.
        std::ofstream(path_ / relative, std::ios::binary) << text;
    }
    const std::filesystem::path& path() const { return path_; }

private:
    Role role_;
    std::filesystem::path path_;
};

struct OverrideFolder : AssetFolder {
    OverrideFolder() : AssetFolder(Role::kOverride) {}
};

struct BuiltInFolder : AssetFolder {
    BuiltInFolder() : AssetFolder(Role::kBuiltIn) {}
};

inline std::string ReadFile(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace content::testing
