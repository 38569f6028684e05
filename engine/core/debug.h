#pragma once

#include <fmt/format.h>
#include <spdlog/common.h>

#include <filesystem>
#include <string_view>
#include <utility>

namespace engine {

// The engine's log front. Before Init it writes through spdlog's stock console logger, so code that
// runs early (option parsing, finding the data folder) can already report. The log calls are safe from
// any thread; Init, SetLevel and Shutdown belong to the main thread.
class Debug {
public:
    // Console (stderr, coloured) plus an appending file; if the file cannot be opened, console only.
    static void Init(const std::filesystem::path& logFile, spdlog::level::level_enum level);
    // One of trace, debug, info, warn, error, off; anything else leaves the level as it was.
    static bool SetLevel(std::string_view name);
    // Flushes and closes the file; later messages still reach the console.
    static void Shutdown();

    // Internal steps, for whoever follows the game with --log-level debug.
    template <typename... Args>
    static void LogDebug(fmt::format_string<Args...> format, Args&&... args) {
        Format(spdlog::level::debug, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void Log(fmt::format_string<Args...> format, Args&&... args) {
        Format(spdlog::level::info, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void LogWarning(fmt::format_string<Args...> format, Args&&... args) {
        Format(spdlog::level::warn, format, std::forward<Args>(args)...);
    }
    template <typename... Args>
    static void LogError(fmt::format_string<Args...> format, Args&&... args) {
        Format(spdlog::level::err, format, std::forward<Args>(args)...);
    }

    // Text taken as is, so braces in a message built at run time are not read as fields.
    static void LogDebug(std::string_view message) { Write(spdlog::level::debug, message); }
    static void Log(std::string_view message) { Write(spdlog::level::info, message); }
    static void LogWarning(std::string_view message) { Write(spdlog::level::warn, message); }
    static void LogError(std::string_view message) { Write(spdlog::level::err, message); }

    static bool Enabled(spdlog::level::level_enum level);
    static void Write(spdlog::level::level_enum level, std::string_view message);

private:
    // The level is checked first so that filtered messages cost no formatting.
    template <typename... Args>
    static void Format(spdlog::level::level_enum level, fmt::format_string<Args...> format, Args&&... args) {
        if (!Enabled(level)) return;
        Write(level, fmt::format(format, std::forward<Args>(args)...));
    }
};

}  // namespace engine
