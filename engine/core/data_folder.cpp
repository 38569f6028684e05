/*
 * Picks the data folder from the first usable source and, as a separate step, creates it. Resolve
 * creates nothing, so its result may not exist until Ensure has returned true for it.
 */
#include "engine/core/data_folder.h"

#include <cstdlib>
#include <system_error>

#include "engine/core/debug.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr const char* kFolderName = "epoch-dash";
constexpr const char* kFallbackName = "epoch-dash-data";

std::optional<fs::path> Variable(const char* name) {
    const char* value = std::getenv(name);
    // A variable set to nothing counts as unset; an empty HOME would otherwise give a path
    // relative to the working folder.
    if (value == nullptr || *value == '\0') return std::nullopt;
    return fs::path(value);
}

}  // namespace

fs::path DataFolder::Resolve(const std::optional<fs::path>& overrideDir) {
    if (overrideDir && !overrideDir->empty()) return *overrideDir;
    if (const auto xdg = Variable("XDG_DATA_HOME"); xdg && xdg->is_absolute()) return *xdg / kFolderName;
    if (const auto home = Variable("HOME")) return *home / ".local" / "share" / kFolderName;
    std::error_code error;
    fs::path here = fs::current_path(error);
    // Without a known working folder the fallback becomes the bare relative name.
    if (error) here.clear();
    fs::path fallback = here / kFallbackName;
    Debug::LogWarning("DataFolder: neither XDG_DATA_HOME nor HOME is set; using {}", fallback.string());
    return fallback;
}

bool DataFolder::Ensure(const fs::path& folder) {
    if (folder.empty()) {
        Debug::LogError("DataFolder: no folder given to create");
        return false;
    }
    // Taking an error code instead of an exception lets a refusal by the file system end as a log
    // line and a false result.
    std::error_code error;
    fs::create_directories(folder, error);
    // Not every library reports a plain file already standing at that path, so look at what is there.
    if (!error && !fs::is_directory(folder, error) && !error) {
        // Reached only when the check itself worked and found something other than a folder; a
        // failed check keeps its own error.
        error = std::make_error_code(std::errc::not_a_directory);
    }
    if (error) {
        Debug::LogError("DataFolder: cannot create {}: {}", folder.string(), error.message());
        return false;
    }
    return true;
}

}  // namespace engine
