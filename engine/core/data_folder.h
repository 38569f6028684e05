#pragma once

#include <filesystem>
#include <optional>

namespace engine {

// Where saves, preferences and logs live.
class DataFolder {
public:
    // The override if given; else $XDG_DATA_HOME/epoch-dash (only when set and absolute, as the XDG base
    // directory rules ask); else $HOME/.local/share/epoch-dash; else epoch-dash-data in the working folder.
    static std::filesystem::path Resolve(const std::optional<std::filesystem::path>& overrideDir);
    // Creates the folder and its parents if missing. False, with an error logged, if it cannot.
    static bool Ensure(const std::filesystem::path& folder);
};

}  // namespace engine
