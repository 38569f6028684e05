#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/analytics/analytics_service.h"
#include "platform/core/service_loop.h"

namespace platform {

// Analytics that keeps every call in memory for a test to read; the readiness result arrives at the next
// pump of the service loop, as with the real service.
class InMemoryAnalytics : public AnalyticsService, public PumpedService {
public:
    struct Parameter {
        std::string name;
        // Numbers in their shortest decimal form.
        std::string value;
        bool isNumber = false;
        bool operator==(const Parameter&) const = default;
    };
    struct Event {
        std::string name;
        std::vector<Parameter> parameters;
    };

    void CheckDependencies(std::function<void(DependencyStatus)> done) override;
    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, std::span<const EventParameter> parameters) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    void SetUserId(std::string_view id) override { userId = id; }
    void Flush() override { ++flushes; }

    void Pump(const PumpContext& context) override;

    // The names of the events so far, in order.
    std::vector<std::string> Names() const;
    // The events of that name, in order.
    std::vector<Event> Named(std::string_view name) const;

    DependencyStatus status = DependencyStatus::kAvailable;
    std::vector<Event> events;
    std::map<std::string, std::string> userProperties;
    std::string userId;
    int flushes = 0;

private:
    std::vector<std::function<void()>> pending_;
};

}  // namespace platform
