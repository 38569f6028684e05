/*
 * Logs an event's name and keeps it in a bounded queue of recent events.
 */
#include "game/services/analytics_service.h"

#include <spdlog/spdlog.h>

namespace game {

void AnalyticsService::LogEvent(std::string_view name) {
    spdlog::debug("Analytics: event {}", name);
    // Makes room before adding, so the 65th event pushes out the first.
    if (recentEvents_.size() == kKeptEvents) recentEvents_.pop_front();
    recentEvents_.emplace_back(name);
}

}  // namespace game
