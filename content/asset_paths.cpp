/*
 * Keeps two optional folders in function-local statics, which start empty and last as long as the
 * program, and reads them afresh on each lookup, so a changed folder counts from the next Resolve.
 */
#include "content/asset_paths.h"

#include <system_error>

namespace content {

namespace {
std::optional<std::filesystem::path>& OverrideFolder() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}

std::optional<std::filesystem::path>& BuiltInFolder() {
    static std::optional<std::filesystem::path> folder;
    return folder;
}
}  // namespace

void AssetPaths::SetOverride(std::optional<std::filesystem::path> folder) {
    OverrideFolder() = std::move(folder);
}

const std::optional<std::filesystem::path>& AssetPaths::Override() {
    return OverrideFolder();
}

std::filesystem::path AssetPaths::BuiltIn() {
    return BuiltInFolder().value_or(EPOCH_ASSETS_DIR);
}

void AssetPaths::SetBuiltIn(std::optional<std::filesystem::path> folder) {
    BuiltInFolder() = std::move(folder);
}

std::filesystem::path AssetPaths::Resolve(const std::filesystem::path& relative) {
    if (const auto& folder = OverrideFolder()) {
        std::error_code error;
        const std::filesystem::path candidate = *folder / relative;
        // With an error_code a missing or unreadable path gives false instead of throwing, so the
        // lookup falls through to the built-in folder.
        if (std::filesystem::is_regular_file(candidate, error)) return candidate;
    }
    return BuiltIn() / relative;
}

}  // namespace content
