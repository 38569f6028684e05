/*
 * Accepts analytics calls without touching the disk where threads exist, then stores them in
 * batches and lets an optional uploader send them. Push fills a queue; Pass drains it into a
 * backlog, writes the backlog to the store and notifies the uploader. While the store cannot be
 * opened or written, the backlog stays in memory, up to a limit, and later passes retry. Run
 * repeats Pass on the worker thread; without threads, Push, Flush and PassIfDue call it directly.
 * mutex_ guards the wake-up and flush state, storeMutex_ the store shared with the uploader.
 */
#include "platform/analytics/sqlite_analytics.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <utility>

#include "engine/core/debug.h"
#include "engine/storage/move_aside.h"
#include "platform/analytics/analytics_store.h"
#include "platform/analytics/event_queue.h"
#include "platform/analytics/event_uploader.h"
#include "platform/net/http_client.h"

namespace platform {

using analytics::AnalyticsStore;
using analytics::EntryKind;
using analytics::QueuedEntry;

// Everything off the main thread: the queue's consumer, the store and the uploader. The page of the
// browser build has no threads: there the main thread stores a batch whenever one is full, every write
// interval and at flushes, and its pump moves the uploads on.
class SqliteAnalytics::Worker {
public:
    Worker(const std::filesystem::path& dataDir, std::string uploadUrl,
           const SqliteAnalyticsOptions& options);
    ~Worker();
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void Push(EntryKind kind, std::string_view name, std::string_view value,
              std::span<const EventParameter> parameters);
    void Flush();
    bool InMemory() const { return state_.load() == State::kMemory; }
    bool WaitForUpload(std::chrono::milliseconds timeout);
    // Stores what waits once a write interval has passed and moves the uploads on; only where there is
    // no worker thread.
    void PassIfDue();
    const std::filesystem::path& file() const { return store_.file(); }

private:
    using Clock = std::chrono::steady_clock;
    // kOpening lasts until the first try at opening the store ends. After that a successful open
    // or write gives kStored and a failed one kMemory.
    enum class State { kOpening, kStored, kMemory };

    void Run();
    void Pass(bool flushing);
    void ReportLostBacklog();
    void NotifyLeftovers();
    bool OpenStore();
    void ReportStoreError(const std::string& message);

    SqliteAnalyticsOptions options_;
    analytics::EventQueue queue_;

    std::mutex storeMutex_;
    AnalyticsStore store_;
    // Holds references to storeMutex_ and store_, so it is declared after them and destroyed
    // before them.
    std::unique_ptr<analytics::EventUploader> uploader_;
    // Atomic because the main thread reads it through InMemory without taking a lock.
    std::atomic<State> state_{State::kOpening};

    std::mutex mutex_;
    // Two variables, so that waking the worker does not disturb callers blocked in Flush, and the
    // other way round.
    std::condition_variable wakeCv_;
    std::condition_variable doneCv_;
    bool wake_ = false;
    bool stop_ = false;
    // Both count queue entries since the start: a flush raises the target to the number pushed,
    // and the worker moves processed_ up to the number popped.
    std::uint64_t flushTarget_ = 0;
    std::uint64_t processed_ = 0;
    // Set once the first try at opening the store is over, so a flush also waits for that.
    bool opened_ = false;
    // Stays false if the thread could not be started; Flush then returns at once instead of
    // waiting for a pass that will not come.
    bool running_ = false;

    // Only the worker thread touches these.
    std::vector<QueuedEntry> backlog_;
    std::size_t memoryDropped_ = 0;
    std::string userId_;
    bool failing_ = false;
    bool moveAsideAllowed_ = true;
    std::string lastStoreError_;
    Clock::time_point nextStoreRetry_{};
    Clock::time_point lastPass_ = Clock::now();

    std::thread thread_;
};

SqliteAnalytics::Worker::Worker(const std::filesystem::path& dataDir, std::string uploadUrl,
                                const SqliteAnalyticsOptions& options)
    : options_(options),
      queue_(options.queueCapacity, options.slotTextReserve, options.slotParameterReserve),
      store_(dataDir / kFileName) {
    // Push divides by the batch size, so it must not be 0.
    options_.batchSize = std::max<std::size_t>(options_.batchSize, 1);
    if (!uploadUrl.empty() && !IsHttpUrl(uploadUrl)) {
        engine::Debug::LogError(
            "Analytics: the upload URL '{}' is not an http:// or https:// URL; events are "
            "stored but not sent",
            uploadUrl);
    } else if (!uploadUrl.empty()) {
        analytics::UploadSettings settings;
        settings.url = std::move(uploadUrl);
        settings.batch = options_.uploadBatch;
        settings.interval = options_.uploadInterval;
        settings.firstRetryDelay = options_.firstRetryDelay;
        settings.maxRetryDelay = options_.maxRetryDelay;
        // The uploader may start its thread before the store is open, but it stays idle until the
        // first Notify.
        uploader_ = std::make_unique<analytics::EventUploader>(std::move(settings), store_, storeMutex_);
    }
    if (!analytics::kThreads) {
        {
            std::lock_guard lock(storeMutex_);
            OpenStore();
        }
        opened_ = true;
        NotifyLeftovers();
        return;
    }
    try {
        thread_ = std::thread([this] { Run(); });
        running_ = true;
    } catch (const std::system_error& error) {
        engine::Debug::LogError("Analytics: cannot start the worker thread ({}); events are not kept",
                                error.what());
    }
}

SqliteAnalytics::Worker::~Worker() {
    if (!analytics::kThreads) {
        // A flushing pass ignores the retry delay, so a failing store gets one last try before the
        // backlog is given up.
        Pass(true);
        ReportLostBacklog();
        return;
    }
    // First, so the last flush never waits behind a transfer.
    if (uploader_) uploader_->Stop();
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            // Run sees this at its next wait and makes one more flushing pass before it ends, so
            // entries still queued are not skipped.
            stop_ = true;
        }
        wakeCv_.notify_one();
        thread_.join();
    }
}

void SqliteAnalytics::Worker::Push(EntryKind kind, std::string_view name, std::string_view value,
                                   std::span<const EventParameter> parameters) {
    // The time is taken at the call, so waiting in the queue or the backlog does not shift it.
    const auto now = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    // A call refused here is reported by a later pass through TakeDropped.
    if (!queue_.Push(kind, now.count(), name, value, parameters)) return;
    // Once per batch, so the lock is taken rarely and never contended for long.
    if (queue_.Size() % options_.batchSize == 0 && !analytics::kThreads) {
        Pass(false);
    } else if (queue_.Size() % options_.batchSize == 0) {
        {
            std::lock_guard lock(mutex_);
            wake_ = true;
        }
        wakeCv_.notify_one();
    }
}

void SqliteAnalytics::Worker::Flush() {
    if (!analytics::kThreads) {
        Pass(true);
        return;
    }
    const std::uint64_t target = queue_.pushed();
    std::unique_lock lock(mutex_);
    if (!running_) return;
    // The larger target is kept, so overlapping flushes cannot lower what an earlier one waits
    // for.
    flushTarget_ = std::max(flushTarget_, target);
    wakeCv_.notify_one();
    // With 120 entries pushed and 100 popped this waits until 120 are popped. It counts entries
    // taken from the queue, not stored ones, so a broken store does not block the caller for good.
    doneCv_.wait(lock, [&] { return opened_ && processed_ >= target; });
}

bool SqliteAnalytics::Worker::WaitForUpload(std::chrono::milliseconds timeout) {
    // Flushed first, so the generation read below already includes the events logged before this
    // call, if they could be stored.
    Flush();
    if (!uploader_) return false;
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(storeMutex_);
        if (!store_.IsOpen()) return false;
        generation = store_.generation();
    }
    return uploader_->WaitUntilDelivered(generation, timeout);
}

void SqliteAnalytics::Worker::Run() {
    {
        // Opened on this thread, so a slow disk does not hold up the constructor.
        std::lock_guard lock(storeMutex_);
        OpenStore();
    }
    NotifyLeftovers();

    std::unique_lock lock(mutex_);
    opened_ = true;
    doneCv_.notify_all();
    while (true) {
        // A timeout leads to a pass as well, which is how part-filled batches get written and a
        // failing store is retried.
        wakeCv_.wait_for(lock, options_.writeInterval,
                         [&] { return stop_ || wake_ || flushTarget_ > processed_; });
        // Copied under the lock, so a stop that arrives during the pass is handled in the next
        // round, with a final pass of its own.
        const bool stopping = stop_;
        const bool flushing = stopping || flushTarget_ > processed_;
        // Cleared before the pass, so a batch that fills up while it runs wakes the worker again.
        wake_ = false;
        lock.unlock();
        Pass(flushing);
        lock.lock();
        processed_ = queue_.popped();
        doneCv_.notify_all();
        if (stopping) break;
    }
    ReportLostBacklog();
}

void SqliteAnalytics::Worker::NotifyLeftovers() {
    // Events left undelivered by an earlier session go out first.
    if (uploader_ && state_.load() == State::kStored) uploader_->Notify(false);
}

void SqliteAnalytics::Worker::ReportLostBacklog() {
    if (!backlog_.empty()) {
        engine::Debug::LogError("Analytics: {} events could not be stored in '{}' and are lost",
                                backlog_.size(), store_.file().string());
    }
}

void SqliteAnalytics::Worker::PassIfDue() {
    if (analytics::kThreads) return;
    // Measured from the last pass of any kind, so a full batch or a flush also puts off the next
    // timed one.
    if (Clock::now() - lastPass_ >= options_.writeInterval) Pass(false);
    // Pumped after the pass, so events stored just now can go out in the same frame if an upload
    // is due.
    if (uploader_) uploader_->Pump();
}

void SqliteAnalytics::Worker::Pass(bool flushing) {
    lastPass_ = Clock::now();
    // Drained even while the store is failing, so the wait moves to the backlog and the fixed-size
    // queue has room again.
    queue_.Drain([&](QueuedEntry&& entry) {
        // At the limit the older entries stay and new ones are dropped: with a limit of 3 and five
        // calls, the first three are kept and memoryDropped_ becomes 2.
        if (backlog_.size() >= options_.memoryLimit) {
            if (memoryDropped_++ == 0) {
                engine::Debug::LogWarning(
                    "Analytics: {} events are waiting in memory for '{}'; dropping new ones until it can be "
                    "written",
                    backlog_.size(), store_.file().string());
            }
            return;
        }
        backlog_.push_back(std::move(entry));
    });
    // The drain just emptied the queue, so each warning covers one stretch of a full queue.
    if (const std::uint64_t dropped = queue_.TakeDropped(); dropped > 0) {
        engine::Debug::LogWarning("Analytics: the event queue was full ({} calls waiting); dropped {} calls",
                                  queue_.capacity(), dropped);
    }
    if (backlog_.empty()) return;

    const Clock::time_point now = Clock::now();
    // A flush tries the store at once; other passes wait for nextStoreRetry_, so a broken store is
    // not tried with each batch.
    const bool retryDue = flushing || now >= nextStoreRetry_;
    std::unique_lock lock(storeMutex_);
    if (!store_.IsOpen()) {
        // Leaving here keeps the backlog for a later pass.
        if (!retryDue || !OpenStore()) return;
    } else if (failing_ && !retryDue) {
        return;
    }

    std::string why;
    bool contentError = false;
    if (!store_.Write(backlog_, userId_, why, contentError)) {
        failing_ = true;
        nextStoreRetry_ = now + options_.storeRetryInterval;
        ReportStoreError(fmt::format(
            "Analytics: cannot write events to '{}' ({}); keeping them in memory (at most {}) and retrying",
            store_.file().string(), why, options_.memoryLimit));
        if (contentError) {
            // Reopening checks the file again, and moves it aside if it is damaged.
            store_.Close();
            // Gives the coming reopen one new chance to move the file aside, even if an earlier
            // chance was used up.
            moveAsideAllowed_ = true;
        }
        state_.store(State::kMemory);
        return;
    }
    // Released before notifying, since the uploader needs this same mutex to read the events.
    lock.unlock();
    if (failing_) {
        engine::Debug::Log("Analytics: '{}' can be written again; stored {} entries kept in memory",
                           store_.file().string(), backlog_.size());
        if (memoryDropped_ > 0) {
            engine::Debug::LogWarning("Analytics: {} events were dropped while '{}' could not be written",
                                      memoryDropped_, store_.file().string());
        }
        failing_ = false;
        lastStoreError_.clear();
        memoryDropped_ = 0;
    }
    engine::Debug::LogDebug("Analytics: stored {} entries", backlog_.size());
    // Cleared only after a successful write; the failure path above returns with the backlog
    // intact.
    backlog_.clear();
    state_.store(State::kStored);
    // A flush becomes an urgent upload, which skips the upload interval.
    if (uploader_) uploader_->Notify(flushing);
}

// Called with the store locked.
bool SqliteAnalytics::Worker::OpenStore() {
    std::string why;
    AnalyticsStore::Outcome outcome = store_.OpenForWriting(why);
    if (outcome == AnalyticsStore::Outcome::kDamaged && moveAsideAllowed_) {
        // Once per damage, so a file that cannot be moved is not tried (and reported) again and again.
        moveAsideAllowed_ = false;
        // If the move works, the second open replaces the outcome, so the code below judges the
        // new try and not the damage.
        if (engine::MoveAside(store_.file(), why, "Analytics")) outcome = store_.OpenForWriting(why);
    }
    if (outcome == AnalyticsStore::Outcome::kReady) {
        // Carries on with the user id stored earlier. When the record is missing or its id is
        // empty, userId_ keeps its current value.
        if (std::optional<analytics::UserRecord> user = store_.ReadUser(why); user && !user->userId.empty()) {
            userId_ = user->userId;
        }
        engine::Debug::LogDebug("Analytics: opened '{}'", store_.file().string());
        moveAsideAllowed_ = true;
        state_.store(State::kStored);
        return true;
    }
    failing_ = true;
    nextStoreRetry_ = Clock::now() + options_.storeRetryInterval;
    ReportStoreError(
        fmt::format("Analytics: cannot use '{}' ({}); keeping events in memory (at most {}) and retrying at "
                    "the next flush",
                    store_.file().string(), why, options_.memoryLimit));
    state_.store(State::kMemory);
    return false;
}

void SqliteAnalytics::Worker::ReportStoreError(const std::string& message) {
    // The cause is part of the text, so a new cause is reported while a repeated one stays quiet.
    // A successful write after a failure clears the memory, and the same trouble is then logged
    // afresh.
    if (message == lastStoreError_) return;
    lastStoreError_ = message;
    engine::Debug::LogError(message);
}

SqliteAnalytics::SqliteAnalytics(const std::filesystem::path& dataDir, std::string uploadUrl)
    : SqliteAnalytics(dataDir, std::move(uploadUrl), SqliteAnalyticsOptions{}) {}

SqliteAnalytics::SqliteAnalytics(const std::filesystem::path& dataDir, std::string uploadUrl,
                                 const SqliteAnalyticsOptions& options)
    : worker_(std::make_unique<Worker>(dataDir, std::move(uploadUrl), options)) {}

// Defined here because destroying the unique_ptr needs the complete Worker type, which exists only
// in this source file.
SqliteAnalytics::~SqliteAnalytics() = default;

void SqliteAnalytics::CheckDependencies(std::function<void(DependencyStatus)> done) {
    if (done) checks_.push_back(std::move(done));
}

void SqliteAnalytics::LogEvent(std::string_view name) {
    worker_->Push(EntryKind::kEvent, name, {}, {});
}

void SqliteAnalytics::LogEvent(std::string_view name, std::span<const EventParameter> parameters) {
    worker_->Push(EntryKind::kEvent, name, {}, parameters);
}

void SqliteAnalytics::SetUserProperty(std::string_view name, std::string_view value) {
    worker_->Push(EntryKind::kUserProperty, name, value, {});
}

void SqliteAnalytics::SetUserId(std::string_view id) {
    // The id travels in the name slot and the value stays empty, unlike a user property, which
    // fills both.
    worker_->Push(EntryKind::kUserId, id, {}, {});
}

void SqliteAnalytics::Flush() {
    worker_->Flush();
}

void SqliteAnalytics::Pump(const PumpContext&) {
    worker_->PassIfDue();
    if (checks_.empty()) return;
    std::vector<std::function<void(DependencyStatus)>> due;
    // Swapped out before the calls, so a callback that asks again is answered at the next pump.
    due.swap(checks_);
    if (worker_->InMemory()) {
        engine::Debug::Log("Analytics: available, but events stay in memory until '{}' can be written",
                           worker_->file().string());
    }
    // Reported as available even when the store is failing, because events are then still accepted
    // into memory.
    for (auto& done : due) done(DependencyStatus::kAvailable);
}

void SqliteAnalytics::OnPause(bool paused) {
    // Writes out what is waiting, in case the paused program is ended without resuming.
    if (paused) Flush();
}

bool SqliteAnalytics::IsPersistent() const {
    // Also true while the store is still being opened, since only a failure switches the state to
    // memory.
    return !worker_->InMemory();
}

bool SqliteAnalytics::WaitForUpload(std::chrono::milliseconds timeout) {
    return worker_->WaitForUpload(timeout);
}

}  // namespace platform
