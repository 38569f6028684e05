#pragma once

#include <filesystem>
#include <optional>

namespace content {

// Where the game's data files live. A designer's override folder (--assets) is searched first, file by
// file, so it only needs to hold the files being tried; everything else comes from the built-in assets.
class AssetPaths {
public:
    static void SetOverride(std::optional<std::filesystem::path> folder);
    static const std::optional<std::filesystem::path>& Override();
    // The shipped assets folder; a test may point it at a fixture to see a broken one reported.
    static std::filesystem::path BuiltIn();
    static void SetBuiltIn(std::optional<std::filesystem::path> folder);
    // The override's copy of `relative` if it has one, else the built-in one.
    static std::filesystem::path Resolve(const std::filesystem::path& relative);
};

}  // namespace content
