#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/analytics/analytics_store.h"
#include "platform/net/http_task.h"

namespace platform::analytics {

// The page of the browser build has no threads: there the frame's pump does what threads do natively.
#if defined(__EMSCRIPTEN__)
inline constexpr bool kThreads = false;
#else
inline constexpr bool kThreads = true;
#endif

struct UploadSettings {
    std::string url;
    // Events per request.
    std::size_t batch = 500;
    // Between uploads that found the server well; a flush skips it.
    std::chrono::milliseconds interval{10000};
    // After a failure; doubles with each failure in a row up to `maxRetryDelay`.
    std::chrono::milliseconds firstRetryDelay{2000};
    std::chrono::milliseconds maxRetryDelay{300000};
};

// Sends the stored, undelivered events in order as newline-delimited JSON from a thread of its own, so a
// slow server never holds up storing events, and marks them delivered on a 2xx answer. The store is
// shared with the writer under `storeMutex`, which is never held during a transfer. In the browser,
// which has no threads, Pump starts each upload through the page's fetch and takes in its answer.
class EventUploader {
public:
    EventUploader(UploadSettings settings, AnalyticsStore& store, std::mutex& storeMutex);
    ~EventUploader();
    EventUploader(const EventUploader&) = delete;
    EventUploader& operator=(const EventUploader&) = delete;

    // New events were stored (or the store opened); `urgent` skips the interval, not a back-off.
    void Notify(bool urgent);
    // Cancels a transfer under way and joins; the events it carried stay undelivered.
    void Stop();
    // In the browser, from the frame: takes in a finished upload and starts the next one when due.
    // Nothing where the thread does the work.
    void Pump();
    // True once an upload pass found nothing undelivered at store generation `generation` or later.
    bool WaitUntilDelivered(std::uint64_t generation, std::chrono::milliseconds timeout);

private:
    using Clock = std::chrono::steady_clock;

    // With mutex_ held: when the next upload may start.
    Clock::time_point Due() const;
    void Run();
    void UploadPending();
    void SendNext();
    // Reads the next batch into `batch` and its request; false when there is none (all delivered, or
    // the store failed) and no upload should go.
    bool NextBatch(std::vector<StoredEvent>& batch, HttpRequest& request);
    // Marks the batch delivered on a good answer (true), or records the failure.
    bool Delivered(const std::vector<StoredEvent>& batch, const HttpResponse& response);
    void Failed(const std::string& problem, std::chrono::milliseconds retryAfter);

    UploadSettings settings_;
    AnalyticsStore& store_;
    std::mutex& storeMutex_;
    std::atomic<bool> cancel_{false};

    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    bool pending_ = false;
    bool urgent_ = false;
    Clock::time_point backoffUntil_{};
    Clock::time_point intervalUntil_{};
    std::uint64_t deliveredGeneration_ = 0;

    // Only the upload thread (in the browser: the pump) touches these.
    std::chrono::milliseconds delay_;
    int failures_ = 0;
    std::unique_ptr<HttpTask> task_;
    std::vector<StoredEvent> sending_;

    std::thread thread_;
};

}  // namespace platform::analytics
