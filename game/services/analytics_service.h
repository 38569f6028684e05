#pragma once

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>

namespace game {

// The analytics service as the game reaches it. Until a device back-end is wired in, events are written
// to the debug log and the latest ones kept, so tests and the autoplay bot can see what the game sent.
class AnalyticsService {
public:
    // An event by name with no parameters.
    static void LogEvent(std::string_view name);

    // The most recent events, oldest first; at most kKeptEvents, so a long run does not grow it.
    static const std::deque<std::string>& RecentEvents() { return recentEvents_; }
    static void ResetForNewRun() { recentEvents_.clear(); }

    static constexpr std::size_t kKeptEvents = 64;

private:
    static inline std::deque<std::string> recentEvents_;
};

}  // namespace game
