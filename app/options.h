#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

namespace app {

// What the command line asked for.
struct Options {
    bool headless = false;
    std::optional<std::filesystem::path> dataDir;
    std::optional<uint32_t> seed;
    // 0: until quit (a window) or the demo's own length (headless).
    int frames = 0;
    std::string logLevel = "info";
    // Render frame `frames` (default 1) without a display and write it here as PNG.
    std::optional<std::filesystem::path> screenshot;
};

// Parses argv; returns an exit code when the program should stop at once (help, version, bad input).
std::optional<int> ParseOptions(int argc, char** argv, Options& options);

}  // namespace app
