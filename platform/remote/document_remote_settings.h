#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/core/service_loop.h"
#include "platform/net/http_task.h"
#include "platform/remote/remote_document.h"
#include "platform/remote/remote_settings.h"

namespace platform {

// Remote settings read from one source, a file path or an http(s) URL, on a worker thread (in the
// browser: a URL through the page's fetch, a file at once). Results and callbacks reach the game only
// from Pump: headless at the first pump after the call (waiting for the worker, whose time-outs bound
// the wait), in a window once the worker is done (never waiting).
class DocumentRemoteSettings : public RemoteSettings, public PumpedService {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    struct Options {
        // The wall clock of fetch and throttle times; the system clock when empty.
        Clock now;
        std::chrono::milliseconds connectTimeout{2000};
        // Includes connecting, so a fetch never holds a headless pump longer than this.
        std::chrono::milliseconds totalTimeout{3000};
    };

    // Without a source (none or empty) every fetch fails.
    explicit DocumentRemoteSettings(std::optional<std::string> source = std::nullopt);
    DocumentRemoteSettings(std::optional<std::string> source, Options options);
    // Cancels a running transfer and joins the worker; never waits for the server.
    ~DocumentRemoteSettings() override;
    DocumentRemoteSettings(const DocumentRemoteSettings&) = delete;
    DocumentRemoteSettings& operator=(const DocumentRemoteSettings&) = delete;

    void CheckDependencies(std::function<void(DependencyStatus)> done) override;
    void SetDefaults(const std::map<std::string, RemoteDefault>& defaults) override;
    void FetchAsync(std::chrono::seconds cacheExpiration, std::function<void(FetchTaskState)> done) override;
    FetchInfo Info() const override;
    void ActivateAsync(std::function<void(bool)> done) override;
    double GetValue(std::string_view key) const override;

    void Pump(const PumpContext& context) override;

private:
    // What the worker hands back; logged and applied on the main thread.
    struct Outcome {
        enum class Kind { kSuccess, kThrottled, kError } kind = Kind::kError;
        RemoteValues values;
        // Skipped keys (warnings) on success; the one reason (error) otherwise.
        std::vector<std::string> problems;
        std::optional<std::chrono::seconds> retryAfter;
    };

    std::chrono::system_clock::time_point Now() const;
    // Starts reading the source (false, logged, when that is impossible); FetchFinished says whether
    // outcome_ is ready, waiting for it when `wait` is set and there is a worker to wait for.
    bool StartFetch();
    bool FetchFinished(bool wait);
    Outcome Read() const;
    Outcome ReadFile() const;
    Outcome ReadUrl() const;
    HttpRequest UrlRequest() const;
    // The outcome of an answer from the URL, and of a document's text.
    Outcome Answered(const HttpResponse& response) const;
    Outcome Parsed(const std::string& text) const;
    // Applies and logs the finished worker's outcome.
    FetchTaskState Deliver();
    void StopWorker();

    std::string source_;
    Options options_;

    std::map<std::string, double, std::less<>> defaults_;
    RemoteValues fetched_;
    bool hasFetched_ = false;
    RemoteValues active_;
    // As the last finished fetch left it; Info() reads pending while another runs.
    FetchInfo info_;

    // Run at the next pump, whatever the mode.
    std::vector<std::function<void()>> queued_;

    // The running fetch, if any: a worker natively, the page's fetch of a URL in the browser.
    std::thread worker_;
    std::unique_ptr<HttpTask> task_;
    bool running_ = false;
    std::vector<std::function<void(FetchTaskState)>> fetchDone_;
    std::atomic<bool> cancel_{false};
    // Set by the worker once outcome_ is written; outcome_ is not touched by the worker after that.
    std::atomic<bool> finished_{false};
    Outcome outcome_;
};

}  // namespace platform
