#pragma once

#include <functional>
#include <span>
#include <string_view>

#include "platform/core/dependency_status.h"

namespace platform {

// One parameter of an event, borrowed for the call: a text, or a number when `isNumber`.
struct EventParameter {
    std::string_view name;
    std::string_view text;
    double number = 0.0;
    bool isNumber = false;
};

// The analytics service. Calls come from the main thread and never block it: the service copies what it
// is given (into storage it reuses, so a warm call allocates nothing) and stores it later.
class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    // The result arrives on the main thread at the next pump of the service loop.
    virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void LogEvent(std::string_view name) = 0;
    virtual void LogEvent(std::string_view name, std::span<const EventParameter> parameters) = 0;
    virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
    virtual void SetUserId(std::string_view id) = 0;
    // Stores everything queued so far before returning (pause and quit).
    virtual void Flush() = 0;
};

}  // namespace platform
