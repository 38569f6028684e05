#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/service_loop.h"
#include "platform/remote/remote_settings.h"

namespace platform {

// Remote settings whose answers a test sets beforehand; like the real service, callbacks arrive at the
// next pump of the service loop.
class InMemoryRemoteSettings : public RemoteSettings, public PumpedService {
public:
    void CheckDependencies(std::function<void(DependencyStatus)> done) override;
    void SetDefaults(const std::map<std::string, RemoteDefault>& values) override;
    void FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(FetchTaskState)> done) override;
    FetchInfo Info() const override { return info; }
    void ActivateAsync(std::function<void(bool)> done) override;
    double GetValue(std::string_view key) const override;

    void Pump(const PumpContext& context) override;

    // What the next readiness check and fetch report.
    DependencyStatus status = DependencyStatus::kAvailable;
    FetchTaskState fetchState = FetchTaskState::kCompleted;
    FetchInfo fetchInfo;
    std::map<std::string, double> fetched;

    // What the game did.
    std::map<std::string, RemoteDefault> defaults;
    std::map<std::string, double> active;
    std::vector<std::chrono::seconds> fetches;
    int activations = 0;
    FetchInfo info;

private:
    std::vector<std::function<void()>> pending_;
};

}  // namespace platform
