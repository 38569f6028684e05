#include "app/writable_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace app {

std::optional<std::string> WhyNotWritable(const std::filesystem::path& file) {
    std::error_code error;
    if (std::filesystem::is_directory(file, error)) return "it is a folder";
    const bool existed = std::filesystem::exists(file, error);
    // Opening it is the only test that sees everything: permissions, mounts, and root's exemptions.
    std::FILE* opened = std::fopen(file.c_str(), "ab");
    if (opened == nullptr) return std::strerror(errno);
    std::fclose(opened);
    if (!existed) std::filesystem::remove(file, error);
    return std::nullopt;
}

}  // namespace app
