#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace app {

// Why `file` cannot be written (a missing folder, no permission, a read-only file system, a folder of
// that name), or nothing when it can. A file that was not there before is not left behind.
std::optional<std::string> WhyNotWritable(const std::filesystem::path& file);

}  // namespace app
