/*
 * Plays the remote settings service from values a test has set. CheckDependencies and FetchAsync
 * only queue a closure in pending_, which Pump runs later, while ActivateAsync copies fetched to
 * active and calls back before it returns.
 */
#include "platform/remote/in_memory_remote_settings.h"

namespace platform {

void InMemoryRemoteSettings::CheckDependencies(std::function<void(DependencyStatus)> done) {
    pending_.push_back([this, done = std::move(done)] { done(status); });
}

void InMemoryRemoteSettings::SetDefaults(const std::map<std::string, RemoteDefault>& values) {
    defaults = values;
}

void InMemoryRemoteSettings::FetchAsync(std::chrono::seconds cacheExpiration,
                                        std::function<void(FetchTaskState)> done) {
    fetches.push_back(cacheExpiration);
    info.lastFetchStatus = LastFetchStatus::kPending;
    // fetchInfo and fetchState are read when the closure runs, so a test may still change them
    // between the call and the pump. Until then Info() reports kPending.
    pending_.push_back([this, done = std::move(done)] {
        info = fetchInfo;
        done(fetchState);
    });
}

void InMemoryRemoteSettings::ActivateAsync(std::function<void(bool)> done) {
    ++activations;
    // Compared before the copy, since afterwards the two maps are equal and no change could be
    // reported.
    const bool changed = active != fetched;
    active = fetched;
    if (done) done(changed);
}

double InMemoryRemoteSettings::GetValue(std::string_view key) const {
    const std::string name(key);
    if (const auto found = active.find(name); found != active.end()) return found->second;
    if (const auto found = defaults.find(name); found != defaults.end()) {
        return std::visit([](auto value) { return static_cast<double>(value); }, found->second);
    }
    return 0.0;
}

void InMemoryRemoteSettings::Pump(const PumpContext&) {
    // Callbacks may queue more work; that waits for the next pump, as with the real service.
    std::vector<std::function<void()>> due;
    due.swap(pending_);
    for (auto& call : due) call();
}

}  // namespace platform
