#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

#include "platform/core/dependency_status.h"

namespace platform {

// How an asynchronous fetch ended.
enum class FetchTaskState { kCanceled, kFaulted, kCompleted };
enum class LastFetchStatus { kSuccess, kFailure, kPending };
enum class FetchFailureReason { kUnknown, kInvalid, kThrottled, kError };

struct FetchInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::kPending;
    // Meaningful when the status is a failure.
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::kUnknown;
    std::chrono::system_clock::time_point throttledEndTime{};
    // Of the last successful fetch; the epoch when none succeeded.
    std::chrono::system_clock::time_point fetchTime{};
};

// A default handed to the service: an integer or a float, boxed as the settings' own type.
using RemoteDefault = std::variant<long long, float>;

// The remote settings service: key -> number documents that an operator publishes. Every callback runs
// on the main thread from the service loop's pump.
class RemoteSettings {
public:
    virtual ~RemoteSettings() = default;

    virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void SetDefaults(const std::map<std::string, RemoteDefault>& defaults) = 0;
    // Asks the source anew when the cached values are older than `cacheExpiration` (0: always).
    virtual void FetchAsync(std::chrono::seconds cacheExpiration,
                            std::function<void(FetchTaskState)> done) = 0;
    virtual FetchInfo Info() const = 0;
    // Makes the fetched values the active ones; `done(true)` when something changed.
    virtual void ActivateAsync(std::function<void(bool)> done) = 0;
    // The active value: fetched, else the default, else 0.
    virtual double GetValue(std::string_view key) const = 0;
};

}  // namespace platform
