/*
 * Sends stored events to a server in batches and records which ones were accepted. A thread
 * looping in Run drives this natively; where there are no threads, repeated Pump calls do. Both
 * paths take their work from NextBatch, which reads undelivered events and builds the request, and
 * hand the answer to Delivered, which marks the batch or lets Failed set a back-off. The borrowed
 * store mutex covers reading and marking, while mutex_ covers the flags and deadlines shared with
 * Notify and waiters; the two are not held together.
 */
#include "platform/analytics/event_uploader.h"

#include <algorithm>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/core/debug.h"
#include "platform/analytics/event_json.h"
#include "platform/net/http_client.h"

namespace platform::analytics {

EventUploader::EventUploader(UploadSettings settings, AnalyticsStore& store, std::mutex& storeMutex)
    : settings_(std::move(settings)),
      store_(store),
      storeMutex_(storeMutex),
      delay_(settings_.firstRetryDelay) {
    // NextBatch takes an empty batch to mean that everything is delivered, so a limit of 0 must
    // not reach the query.
    settings_.batch = std::max<std::size_t>(settings_.batch, 1);
    if (!kThreads) return;
    try {
        thread_ = std::thread([this] { Run(); });
    } catch (const std::system_error& error) {
        engine::Debug::LogError(
            "Analytics: cannot start the upload thread ({}); events are stored but not sent", error.what());
    }
}

EventUploader::~EventUploader() {
    Stop();
}

void EventUploader::Stop() {
    // Set before joining, because the thread may be deep in a transfer, where it watches this flag
    // and not stopping_.
    cancel_.store(true);
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    // The joinable test lets Stop run twice, as it does when an owner calls it before the
    // destructor.
    if (thread_.joinable()) thread_.join();
    task_.reset();
}

void EventUploader::Notify(bool urgent) {
    {
        std::lock_guard lock(mutex_);
        pending_ = true;
        // Urgency sticks until a pass takes it, so a later ordinary Notify cannot put the interval
        // back.
        urgent_ = urgent_ || urgent;
    }
    // The upload thread and callers of WaitUntilDelivered sleep on the same variable, so waking
    // just one could wake the wrong one.
    changed_.notify_all();
}

bool EventUploader::WaitUntilDelivered(std::uint64_t generation, std::chrono::milliseconds timeout) {
    if (!thread_.joinable()) return false;
    Notify(true);
    std::unique_lock lock(mutex_);
    // Stopping ends the wait early, and the second test turns that into false: waiting for
    // generation 7 when 6 was the last one delivered fails at shutdown.
    return changed_.wait_for(lock, timeout, [&] {
        return stopping_ || deliveredGeneration_ >= generation;
    }) && deliveredGeneration_ >= generation;
}

EventUploader::Clock::time_point EventUploader::Due() const {
    // With a back-off until second 12 and an interval until second 20, an ordinary upload is due
    // at 20 and an urgent one at 12.
    return urgent_ ? backoffUntil_ : std::max(backoffUntil_, intervalUntil_);
}

void EventUploader::Run() {
    std::unique_lock lock(mutex_);
    while (!stopping_) {
        if (!pending_) {
            changed_.wait(lock);
            continue;
        }
        const Clock::time_point due = Due();
        if (Clock::now() < due) {
            // Notify also ends this wait, so the loop works out the due time again in case urgency
            // brought it forward.
            changed_.wait_until(lock, due);
            continue;
        }
        // Cleared before the upload rather than after it, so a Notify arriving during the transfer
        // leads to another pass.
        pending_ = false;
        urgent_ = false;
        lock.unlock();
        UploadPending();
        lock.lock();
    }
}

void EventUploader::UploadPending() {
    std::vector<StoredEvent> batch;
    HttpRequest request;
    // With 1200 events and a batch of 500 this sends 500, 500 and 200, and the empty read after
    // them ends the pass.
    while (!cancel_.load() && NextBatch(batch, request)) {
        const HttpResponse response = HttpTransfer(request, &cancel_);
        // A cancelled transfer leaves before Delivered, so it counts neither as a failure nor as a
        // delivery.
        if (cancel_.load() || !Delivered(batch, response)) return;
    }
}

void EventUploader::Pump() {
    if (kThreads) return;
    if (task_) {
        if (!task_->Done()) return;
        // sending_ has kept the batch since SendNext, frames ago, because marking needs its last
        // seq.
        const bool delivered = Delivered(sending_, task_->response());
        task_.reset();
        // Like the thread's loop: the next batch goes at once after a good answer.
        if (delivered) SendNext();
        return;
    }
    {
        std::lock_guard lock(mutex_);
        if (stopping_ || !pending_ || Clock::now() < Due()) return;
        pending_ = false;
        urgent_ = false;
    }
    SendNext();
}

void EventUploader::SendNext() {
    HttpRequest request;
    if (NextBatch(sending_, request)) task_ = HttpTask::Start(std::move(request));
}

bool EventUploader::NextBatch(std::vector<StoredEvent>& batch, HttpRequest& request) {
    batch.clear();
    std::uint64_t generation = 0;
    bool read = false;
    std::string why;
    {
        std::lock_guard lock(storeMutex_);
        if (!store_.IsOpen()) return false;
        // Read under the same lock as the events, so an empty result holds for exactly this
        // generation.
        generation = store_.generation();
        EventQuery query;
        query.undeliveredOnly = true;
        query.limit = settings_.batch;
        read = store_.ReadEvents(
            query, [&](const StoredEvent& event) { batch.push_back(event); }, why);
    }
    if (!read) {
        Failed("cannot read '" + store_.file().string() + "' (" + why + ")", {});
        return false;
    }
    if (batch.empty()) {
        {
            std::lock_guard lock(mutex_);
            deliveredGeneration_ = std::max(deliveredGeneration_, generation);
            // The interval starts once nothing is left to send, so it does not slow down a backlog
            // of several batches.
            intervalUntil_ = Clock::now() + settings_.interval;
        }
        changed_.notify_all();
        return false;
    }

    // UploadPending reuses one request for its whole loop; without this reset the body would still
    // hold the previous batch.
    request = HttpRequest{};
    request.url = settings_.url;
    request.method = "POST";
    request.contentType = "application/x-ndjson";
    request.totalTimeout = std::chrono::milliseconds(15000);
    for (const StoredEvent& event : batch) {
        request.body += EventJsonLine(event);
        request.body += '\n';
    }
    engine::Debug::LogDebug("Analytics: uploading events {} to {} ({} bytes)", batch.front().seq,
                            batch.back().seq, request.body.size());
    return true;
}

bool EventUploader::Delivered(const std::vector<StoredEvent>& batch, const HttpResponse& response) {
    if (!response.Ok()) {
        const std::string problem =
            response.transferred ? "'" + settings_.url + "' answered HTTP " + std::to_string(response.status)
                                 : response.error;
        const auto retryAfter = response.retryAfter.value_or(std::chrono::seconds(0));
        Failed("uploading events failed: " + problem, retryAfter);
        return false;
    }

    bool marked = false;
    std::string why;
    {
        std::lock_guard lock(storeMutex_);
        // The last seq stands for the whole batch, which therefore has to be in seq order.
        marked = store_.IsOpen() && store_.MarkDelivered(batch.back().seq, why);
    }
    if (!marked) {
        // Sent but not marked: they go again later, which the seq numbers let a server notice.
        Failed("cannot mark events delivered in '" + store_.file().string() + "' (" + why + ")", {});
        return false;
    }
    if (failures_ > 0) {
        engine::Debug::Log("Analytics: uploading to '{}' works again after {} failed attempts", settings_.url,
                           failures_);
    }
    failures_ = 0;
    delay_ = settings_.firstRetryDelay;
    std::lock_guard lock(mutex_);
    backoffUntil_ = Clock::now();
    return true;
}

void EventUploader::Failed(const std::string& problem, std::chrono::milliseconds retryAfter) {
    // Offline play fails every attempt; one line per streak says enough.
    if (failures_ == 0) {
        engine::Debug::LogWarning("Analytics: {}; the events stay stored and are sent later", problem);
    }
    ++failures_;
    // From a 2 s start the waits run 2, 4, 8 s and so on up to the maximum. A server asking for 60
    // s on the first failure gets 60 s, yet the next own delay is still 4 s; a request above the
    // maximum is cut to it.
    const std::chrono::milliseconds wait = std::min(std::max(delay_, retryAfter), settings_.maxRetryDelay);
    delay_ = std::min(delay_ * 2, settings_.maxRetryDelay);
    {
        std::lock_guard lock(mutex_);
        backoffUntil_ = Clock::now() + wait;
        // Makes the retry happen by itself, without waiting for new events to be stored.
        pending_ = true;
    }
    changed_.notify_all();
}

}  // namespace platform::analytics
