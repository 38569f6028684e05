#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "platform/analytics/analytics_store.h"

namespace platform::analytics {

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
// shared with the writer under `storeMutex`, which is never held during a transfer.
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
    // True once an upload pass found nothing undelivered at store generation `generation` or later.
    bool WaitUntilDelivered(std::uint64_t generation, std::chrono::milliseconds timeout);

private:
    using Clock = std::chrono::steady_clock;

    void Run();
    void UploadPending();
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

    // Only the upload thread touches these.
    std::chrono::milliseconds delay_;
    int failures_ = 0;

    std::thread thread_;
};

}  // namespace platform::analytics
