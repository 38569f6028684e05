/*
 * Builds spdlog's default logger, swaps it when logging starts and ends, and sends the messages
 * through it. Init sets up a console sink and, outside the browser build, a file sink; Shutdown
 * puts a console-only logger in its place. MakeLogger gives both the same name, pattern and flush
 * rule. Enabled and Write ask spdlog for the default logger on each call, so a swap holds from the
 * next message on.
 */
#include "engine/core/debug.h"

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/sinks/stdout_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <chrono>
#include <memory>
#include <system_error>
#include <vector>

namespace engine {

namespace {

namespace fs = std::filesystem;

constexpr const char* kLoggerName = "epoch-dash";
// A colour sink tints the part between %^ and %$, here the level name; %e adds the milliseconds.
constexpr const char* kPattern = "[%Y-%m-%d %H:%M:%S.%e] [%^%l%$] %v";
#if !defined(__EMSCRIPTEN__)
// Bounds what a crash can lose of info-level lines; warnings and errors are flushed at once.
constexpr std::chrono::seconds kFlushInterval{2};
#endif

struct LevelName {
    std::string_view name;
    spdlog::level::level_enum level;
};
constexpr std::array<LevelName, 6> kLevelNames{{
    {"trace", spdlog::level::trace},
    {"debug", spdlog::level::debug},
    {"info", spdlog::level::info},
    {"warn", spdlog::level::warn},
    {"error", spdlog::level::err},
    {"off", spdlog::level::off},
}};

// Comparing both ranges to their ends makes lengths count, so "WARN" matches "warn" but "warning"
// does not. The casts are needed because tolower is undefined for negative char values.
bool SameLetters(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::shared_ptr<spdlog::logger> MakeLogger(std::vector<spdlog::sink_ptr> sinks,
                                           spdlog::level::level_enum level) {
    auto logger = std::make_shared<spdlog::logger>(kLoggerName, sinks.begin(), sinks.end());
    logger->set_pattern(kPattern);
    logger->set_level(level);
    logger->flush_on(spdlog::level::warn);
    return logger;
}

}  // namespace

void Debug::Init(const fs::path& logFile, spdlog::level::level_enum level) {
#if defined(__EMSCRIPTEN__)
    // The page's console is the log: a file would only fill the browser's storage, and there is no
    // thread to flush one.
    (void)logFile;
    spdlog::set_default_logger(MakeLogger({std::make_shared<spdlog::sinks::stdout_sink_mt>()}, level));
#else
    // The console sink goes in first and does not depend on the file, so there is somewhere to log
    // whatever happens below.
    std::vector<spdlog::sink_ptr> sinks{std::make_shared<spdlog::sinks::stderr_color_sink_mt>()};
    std::string fileProblem;
    std::error_code error;
    // A bare file name has no parent to create. A failure here is not reported on its own, since
    // opening the file then fails and gives the reason.
    if (logFile.has_parent_path()) fs::create_directories(logFile.parent_path(), error);
    try {
        sinks.push_back(std::make_shared<spdlog::sinks::basic_file_sink_mt>(logFile.string(), false));
    } catch (const spdlog::spdlog_ex& failure) {
        // Held back until the new logger is installed, so that the warning goes out through it and
        // in its format.
        fileProblem = failure.what();
    }
    spdlog::set_default_logger(MakeLogger(std::move(sinks), level));
    spdlog::flush_every(kFlushInterval);
    if (!fileProblem.empty()) {
        spdlog::warn("Debug: cannot open the log file {}; logging to the console only ({})", logFile.string(),
                     fileProblem);
    }
#endif
}

bool Debug::SetLevel(std::string_view name) {
    const auto found = std::find_if(kLevelNames.begin(), kLevelNames.end(),
                                    [name](const LevelName& entry) { return SameLetters(entry.name, name); });
    if (found == kLevelNames.end()) {
        spdlog::warn("Debug: unknown log level '{}'; use trace, debug, info, warn, error or off", name);
        return false;
    }
    // Sets the level on every logger registered with spdlog, the default one included, which is
    // where Shutdown later reads it.
    spdlog::set_level(found->level);
    return true;
}

void Debug::Shutdown() {
    // Read before the swap, so the replacement filters messages just as the old logger did.
    const auto level = spdlog::default_logger_raw()->level();
    spdlog::default_logger_raw()->flush();
#if !defined(__EMSCRIPTEN__)
    // Stops the periodic flusher's thread, which would otherwise outlive the file it flushes.
    spdlog::flush_every(std::chrono::seconds::zero());
#endif
    // Replacing the logger rather than dropping it keeps late messages (static destructors) safe.
    spdlog::set_default_logger(MakeLogger({std::make_shared<spdlog::sinks::stderr_color_sink_mt>()}, level));
}

bool Debug::Enabled(spdlog::level::level_enum level) {
    // The raw pointer avoids a reference count on each call but holds only while the default
    // logger is not being replaced, so other threads must not be logging during Init or Shutdown.
    return spdlog::default_logger_raw()->should_log(level);
}

void Debug::Write(spdlog::level::level_enum level, std::string_view message) {
    // Hands the text over as a finished message, not as a format string. Pointer and length are
    // passed together because a string view need not end in a null character.
    spdlog::default_logger_raw()->log(level, spdlog::string_view_t(message.data(), message.size()));
}

}  // namespace engine
