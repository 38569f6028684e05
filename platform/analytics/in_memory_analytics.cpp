/*
 * Records analytics calls in public containers for inspection, and holds readiness callbacks back
 * until Pump runs them.
 */
#include "platform/analytics/in_memory_analytics.h"

#include <fmt/format.h>

namespace platform {

void InMemoryAnalytics::CheckDependencies(std::function<void(DependencyStatus)> done) {
    // `status` is read when the callback runs and not here, so a test can still change it before
    // the pump.
    pending_.push_back([this, done = std::move(done)] { done(status); });
}

void InMemoryAnalytics::LogEvent(std::string_view name) {
    events.push_back({std::string(name), {}});
}

void InMemoryAnalytics::LogEvent(std::string_view name, std::span<const EventParameter> parameters) {
    Event event{std::string(name), {}};
    for (const EventParameter& parameter : parameters) {
        event.parameters.push_back(
            {std::string(parameter.name),
             parameter.isNumber ? fmt::format("{}", parameter.number) : std::string(parameter.text),
             parameter.isNumber});
    }
    events.push_back(std::move(event));
}

void InMemoryAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    // Setting a property again replaces its value, so earlier values are not kept.
    userProperties[std::string(name)] = value;
}

void InMemoryAnalytics::Pump(const PumpContext&) {
    std::vector<std::function<void()>> due;
    // Swapped out first, so a callback that calls CheckDependencies again waits for the next pump
    // instead of growing the vector being walked.
    due.swap(pending_);
    for (auto& call : due) call();
}

std::vector<std::string> InMemoryAnalytics::Names() const {
    std::vector<std::string> names;
    for (const Event& event : events) names.push_back(event.name);
    return names;
}

std::vector<InMemoryAnalytics::Event> InMemoryAnalytics::Named(std::string_view name) const {
    std::vector<Event> found;
    for (const Event& event : events) {
        if (event.name == name) found.push_back(event);
    }
    return found;
}

}  // namespace platform
