#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/analytics/analytics_service.h"
#include "platform/core/service_loop.h"

namespace platform {

struct SqliteAnalyticsOptions {
    // Calls waiting for the worker; more are dropped (with a warning) until it catches up.
    std::size_t queueCapacity = 2048;
    // Bytes of text and parameters each queue slot holds without allocating.
    std::size_t slotTextReserve = 192;
    std::size_t slotParameterReserve = 8;
    // The worker wakes when this many calls wait, or after `writeInterval`, whichever comes first.
    std::size_t batchSize = 64;
    std::chrono::milliseconds writeInterval{1000};
    // While the file cannot be written: events held in memory, and how often to try the file again
    // (a flush always tries).
    std::size_t memoryLimit = 50000;
    std::chrono::milliseconds storeRetryInterval{30000};
    // Uploads: events per request, the pause between uploads, and the back-off after a failure.
    std::size_t uploadBatch = 500;
    std::chrono::milliseconds uploadInterval{10000};
    std::chrono::milliseconds firstRetryDelay{2000};
    std::chrono::milliseconds maxRetryDelay{300000};
};

// Analytics kept in `analytics.sqlite` in the data folder and, given an upload URL, sent there as
// newline-delimited JSON. Calls copy into a bounded queue and return; a worker thread stores them in
// batches, one transaction each. A file that is not a store is moved aside and a fresh one started; a
// file that cannot be written leaves the events in memory (bounded) until it can be. Events stay stored
// until a 2xx answer marks them delivered, so offline play loses nothing.
class SqliteAnalytics final : public AnalyticsService, public PumpedService {
public:
    static constexpr const char* kFileName = "analytics.sqlite";

    // An empty `uploadUrl` keeps the events local.
    explicit SqliteAnalytics(const std::filesystem::path& dataDir, std::string uploadUrl = {});
    SqliteAnalytics(const std::filesystem::path& dataDir, std::string uploadUrl,
                    const SqliteAnalyticsOptions& options);
    // Stores what is queued, then stops; an upload under way is cancelled, not waited for.
    ~SqliteAnalytics() override;
    SqliteAnalytics(const SqliteAnalytics&) = delete;
    SqliteAnalytics& operator=(const SqliteAnalytics&) = delete;

    void CheckDependencies(std::function<void(DependencyStatus)> done) override;
    void LogEvent(std::string_view name) override;
    void LogEvent(std::string_view name, std::span<const EventParameter> parameters) override;
    void SetUserProperty(std::string_view name, std::string_view value) override;
    void SetUserId(std::string_view id) override;
    // Blocks until everything queued before the call is committed (or, while the file cannot be
    // written, held in memory after one more try).
    void Flush() override;

    void Pump(const PumpContext& context) override;
    void OnPause(bool paused) override;

    // Whether the events go to the file (false while they are held in memory). Known after a Flush.
    bool IsPersistent() const;
    // Flushes, then blocks until every stored event is delivered or `timeout` passes; false if some are
    // left (or there is no upload URL). For tools and tests, never the frame.
    bool WaitForUpload(std::chrono::milliseconds timeout);

private:
    class Worker;
    std::unique_ptr<Worker> worker_;
    std::vector<std::function<void(DependencyStatus)>> checks_;
};

}  // namespace platform
