/*
 * Fetches a document of numeric settings from a file or URL and answers look-ups by key.
 * FetchAsync decides whether a fetch is due and StartFetch begins it, on a worker thread natively,
 * through a page task or a direct read in the browser. The result waits in outcome_ until Pump
 * notices the end, lets Deliver record it and then runs the callbacks, so fetches complete only
 * while the object is pumped. Values move from outcome_ to fetched_, and ActivateAsync copies them
 * to active_, which GetValue reads.
 */
#include "platform/remote/document_remote_settings.h"

#include <fmt/format.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>
#include <utility>

#include "engine/core/debug.h"
#include "platform/net/http_client.h"
#include "platform/net/http_task.h"

namespace platform {
namespace {

// The pause after an HTTP 429 that carries no usable Retry-After.
constexpr std::chrono::seconds kDefaultThrottle{60};

// A text with a scheme that is not http(s): refused rather than read as an odd file name.
bool HasOtherScheme(const std::string& source) {
    std::size_t colon = source.find("://");
    if (colon == std::string::npos || colon == 0) return false;
    for (std::size_t i = 0; i < colon; ++i) {
        char c = source[i];
        bool schemeChar = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
        if (!schemeChar) return false;
    }
    return true;
}

}  // namespace

DocumentRemoteSettings::DocumentRemoteSettings(std::optional<std::string> source)
    : DocumentRemoteSettings(std::move(source), Options{}) {}

// An absent source becomes an empty string, which FetchAsync reports as a failed fetch.
DocumentRemoteSettings::DocumentRemoteSettings(std::optional<std::string> source, Options options)
    : source_(source.value_or(std::string())), options_(std::move(options)) {}

// The worker uses this object's members, and destroying a std::thread that is still joinable ends
// the program, so it has to be joined first.
DocumentRemoteSettings::~DocumentRemoteSettings() {
    StopWorker();
}

void DocumentRemoteSettings::StopWorker() {
    // The flag is not lowered again here, and a URL fetch started afterwards would be cancelled
    // too.
    cancel_.store(true);
    if (worker_.joinable()) worker_.join();
}

std::chrono::system_clock::time_point DocumentRemoteSettings::Now() const {
    return options_.now ? options_.now() : std::chrono::system_clock::now();
}

void DocumentRemoteSettings::CheckDependencies(std::function<void(DependencyStatus)> done) {
    if (!done) return;
    // Queued rather than called, so the caller gets its answer from Pump and not from inside this
    // call.
    queued_.push_back([done = std::move(done)] { done(DependencyStatus::kAvailable); });
}

void DocumentRemoteSettings::SetDefaults(const std::map<std::string, RemoteDefault>& defaults) {
    defaults_.clear();
    for (const auto& [key, value] : defaults) {
        // Whatever number type the default holds, it is stored as a double, the one type GetValue
        // returns.
        defaults_[key] = std::visit([](auto number) { return static_cast<double>(number); }, value);
    }
}

// The checks run in order: join a running fetch, accept fresh values, fail without a source,
// respect a throttle, then start. An outcome known at once still goes through the queue, so `done`
// is not called before this returns.
void DocumentRemoteSettings::FetchAsync(std::chrono::seconds cacheExpiration,
                                        std::function<void(FetchTaskState)> done) {
    auto finish = [this](FetchTaskState state, std::function<void(FetchTaskState)> callback) {
        if (callback) queued_.push_back([callback = std::move(callback), state] { callback(state); });
    };
    if (running_) {
        // Joins the fetch already under way rather than asking the source twice.
        if (done) fetchDone_.push_back(std::move(done));
        return;
    }
    auto now = Now();
    // Values fetched 100 s ago are fresh for an expiration of 300 s and stale for one of 60 s.
    // Zero forces a fetch, and so does a failure since the last success, because the status must
    // still be kSuccess.
    if (hasFetched_ && cacheExpiration.count() > 0 && info_.lastFetchStatus == LastFetchStatus::kSuccess &&
        now - info_.fetchTime < cacheExpiration) {
        engine::Debug::Write(spdlog::level::debug, "remote settings: cached values are fresh, not fetching");
        finish(FetchTaskState::kCompleted, std::move(done));
        return;
    }
    if (source_.empty()) {
        engine::Debug::Write(spdlog::level::debug, "no remote settings source configured");
        info_.lastFetchStatus = LastFetchStatus::kFailure;
        info_.lastFetchFailureReason = FetchFailureReason::kError;
        finish(FetchTaskState::kFaulted, std::move(done));
        return;
    }
    // This holds for a zero expiration too: after a 120 s pause was asked for, calls in those 120
    // s fail without reaching the source.
    if (info_.lastFetchFailureReason == FetchFailureReason::kThrottled &&
        info_.lastFetchStatus == LastFetchStatus::kFailure && now < info_.throttledEndTime) {
        // The source asked for a pause; asking again before it ends would only prolong it.
        engine::Debug::Write(spdlog::level::debug, fmt::format("{}: still throttled, not fetching", source_));
        finish(FetchTaskState::kFaulted, std::move(done));
        return;
    }
    if (!StartFetch()) {
        info_.lastFetchStatus = LastFetchStatus::kFailure;
        info_.lastFetchFailureReason = FetchFailureReason::kError;
        finish(FetchTaskState::kFaulted, std::move(done));
        return;
    }
    // Set only after a successful start, since Pump takes it to mean that there is a fetch to
    // finish. The worker does not touch it; it signals through finished_.
    running_ = true;
    if (done) fetchDone_.push_back(std::move(done));
}

#if defined(__EMSCRIPTEN__)

// The page has no threads: a URL goes through its fetch and is finished by a later pump, a file (in the
// page's own storage) is read at once.
bool DocumentRemoteSettings::StartFetch() {
    if (IsHttpUrl(source_)) {
        task_ = HttpTask::Start(UrlRequest());
    } else {
        // With no task_ set, FetchFinished reports true, so the next pump delivers this result. A
        // source with another scheme also comes here and is refused by Read.
        outcome_ = Read();
    }
    return true;
}

// The wait flag is ignored, as blocking would keep the page's fetch from ever ending.
bool DocumentRemoteSettings::FetchFinished(bool) {
    if (!task_) return true;
    if (!task_->Done()) return false;
    // The response belongs to the task, so it must be turned into an outcome before the task is
    // released.
    outcome_ = Answered(task_->response());
    task_.reset();
    return true;
}

#else

bool DocumentRemoteSettings::StartFetch() {
    if (worker_.joinable()) worker_.join();  // the previous one is finished; joining is immediate
    // Lowered before the thread starts. Done afterwards, it could wipe out the worker's own
    // signal, and an unforced pump would wait for it forever.
    finished_.store(false);
    try {
        worker_ = std::thread([this] {
            outcome_ = Read();
            finished_.store(true, std::memory_order_release);
        });
    } catch (const std::exception& error) {
        engine::Debug::LogError("{}: cannot start the remote settings fetch: {}", source_, error.what());
        return false;
    }
    return true;
}

// When not waiting, the join follows the worker's signal and is brief. In both cases it guarantees
// that outcome_ is fully written before Deliver reads it.
bool DocumentRemoteSettings::FetchFinished(bool wait) {
    if (!wait && !finished_.load(std::memory_order_acquire)) return false;
    worker_.join();  // headless this is the wait, bounded by the transfer's own time-outs
    return true;
}

#endif

// Natively this runs on the worker, where an escaping exception would end the program, so
// exceptions become problems in the outcome. Problems are passed along for Deliver to log on the
// pumping thread.
DocumentRemoteSettings::Outcome DocumentRemoteSettings::Read() const {
    try {
        if (IsHttpUrl(source_)) return ReadUrl();
        if (HasOtherScheme(source_)) {
            Outcome outcome;
            outcome.problems.push_back(
                fmt::format("{}: remote settings source must be a file or an http(s) URL", source_));
            return outcome;
        }
        return ReadFile();
    } catch (const std::exception& error) {
        Outcome outcome;
        outcome.problems.push_back(fmt::format("{}: cannot read remote settings: {}", source_, error.what()));
        return outcome;
    }
}

DocumentRemoteSettings::Outcome DocumentRemoteSettings::ReadFile() const {
    Outcome outcome;
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(source_, error);
    if (error) {
        outcome.problems.push_back(
            fmt::format("{}: cannot read remote settings: {}", source_, error.message()));
        return outcome;
    }
    // Tested before reading; UrlRequest sets the same limit for a download.
    if (size > kMaxRemoteDocumentBytes) {
        outcome.problems.push_back(fmt::format("{}: remote settings refused: larger than {} bytes", source_,
                                               kMaxRemoteDocumentBytes));
        return outcome;
    }
    std::ifstream stream(source_, std::ios::binary);
    std::string text;
    if (stream) text.assign(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>());
    if (!stream && !stream.eof()) {
        outcome.problems.push_back(fmt::format("{}: cannot read remote settings", source_));
        return outcome;
    }
    return Parsed(text);
}

HttpRequest DocumentRemoteSettings::UrlRequest() const {
    HttpRequest request;
    request.url = source_;
    request.connectTimeout = options_.connectTimeout;
    request.totalTimeout = options_.totalTimeout;
    request.maxBytes = kMaxRemoteDocumentBytes;
    return request;
}

DocumentRemoteSettings::Outcome DocumentRemoteSettings::ReadUrl() const {
    // Passing cancel_ lets StopWorker break off a slow transfer instead of sitting out its
    // time-out.
    return Answered(HttpTransfer(UrlRequest(), &cancel_));
}

DocumentRemoteSettings::Outcome DocumentRemoteSettings::Answered(const HttpResponse& response) const {
    Outcome outcome;
    if (!response.transferred) {
        outcome.problems.push_back(response.error);
        return outcome;
    }
    // Must come before the Ok() test, which would turn a 429 into an ordinary error and lose the
    // requested pause.
    if (response.status == 429) {
        outcome.kind = Outcome::Kind::kThrottled;
        outcome.retryAfter = response.retryAfter;
        return outcome;
    }
    if (!response.Ok()) {
        outcome.problems.push_back(
            fmt::format("{}: remote settings answered HTTP {}", source_, response.status));
        return outcome;
    }
    return Parsed(response.body);
}

DocumentRemoteSettings::Outcome DocumentRemoteSettings::Parsed(const std::string& text) const {
    Outcome outcome;
    RemoteDocument document = ParseRemoteDocument(text, source_);
    if (!document.refused) {
        outcome.kind = Outcome::Kind::kSuccess;
        outcome.values = std::move(document.values);
    }
    // Kept for an accepted document as well: it can succeed and still have problems, which Deliver
    // then logs as warnings.
    outcome.problems = std::move(document.problems);
    return outcome;
}

// Callbacks queued earlier run before those of a fetch that ends in this pump. In a deterministic
// context the native build waits here for the running fetch, so its result arrives in this pump.
void DocumentRemoteSettings::Pump(const PumpContext& context) {
    // Work that callbacks start now waits for the next pump.
    std::vector<std::function<void()>> calls;
    calls.swap(queued_);
    if (running_ && FetchFinished(context.deterministic)) {
        FetchTaskState state = Deliver();
        for (auto& done : fetchDone_) {
            calls.push_back([done = std::move(done), state] { done(state); });
        }
        // Emptied before any callback runs, so one that starts a new fetch can add its own entry
        // without it being lost.
        fetchDone_.clear();
    }
    for (auto& call : calls) call();
}

FetchTaskState DocumentRemoteSettings::Deliver() {
    // Cleared before the callbacks run, so Info shows the final status to them and they may fetch
    // again.
    running_ = false;
    Outcome outcome = std::move(outcome_);
    outcome_ = Outcome{};
    auto now = Now();
    switch (outcome.kind) {
        case Outcome::Kind::kSuccess:
            for (const std::string& problem : outcome.problems)
                engine::Debug::LogWarning(std::string_view(problem));
            engine::Debug::Write(spdlog::level::debug, fmt::format("{}: fetched {} remote settings", source_,
                                                                   outcome.values.size()));
            // Stored beside the active values, not over them: GetValue keeps its answers until
            // ActivateAsync is called.
            fetched_ = std::move(outcome.values);
            hasFetched_ = true;
            info_.lastFetchStatus = LastFetchStatus::kSuccess;
            info_.lastFetchFailureReason = FetchFailureReason::kUnknown;
            info_.fetchTime = now;
            return FetchTaskState::kCompleted;
        case Outcome::Kind::kThrottled: {
            // A Retry-After of 120 gives 120 s, none gives 60 s. FetchAsync compares the resulting
            // end time with the same clock, Now().
            std::chrono::seconds pause = outcome.retryAfter.value_or(kDefaultThrottle);
            engine::Debug::LogWarning("{}: remote settings throttled, next fetch in {} s", source_,
                                      pause.count());
            info_.lastFetchStatus = LastFetchStatus::kFailure;
            info_.lastFetchFailureReason = FetchFailureReason::kThrottled;
            info_.throttledEndTime = now + pause;
            return FetchTaskState::kFaulted;
        }
        case Outcome::Kind::kError:
            break;
    }
    // The stored values of the last good fetch stay in use; saying so tells the operator nothing is lost.
    engine::Debug::LogError("{}; playing on with the stored remote settings",
                            outcome.problems.empty() ? source_ + ": fetch failed" : outcome.problems.front());
    info_.lastFetchStatus = LastFetchStatus::kFailure;
    info_.lastFetchFailureReason = FetchFailureReason::kError;
    return FetchTaskState::kFaulted;
}

// Pending is laid over a copy only, so info_ keeps the result of the last finished fetch while
// another runs.
FetchInfo DocumentRemoteSettings::Info() const {
    FetchInfo info = info_;
    if (running_) info.lastFetchStatus = LastFetchStatus::kPending;
    return info;
}

// Calls `done` directly, unlike FetchAsync. It reports true only if the values differ, so
// activating twice after one fetch gives false the second time, as does activating before any
// fetch has succeeded.
void DocumentRemoteSettings::ActivateAsync(std::function<void(bool)> done) {
    bool changed = false;
    if (hasFetched_) {
        changed = active_ != fetched_;
        active_ = fetched_;
    }
    if (done) done(changed);
}

// An activated value wins over a default, even when it is 0. A key found in neither also gives 0,
// so the caller cannot tell the two apart.
double DocumentRemoteSettings::GetValue(std::string_view key) const {
    if (auto found = active_.find(key); found != active_.end()) return found->second;
    if (auto found = defaults_.find(key); found != defaults_.end()) return found->second;
    return 0.0;
}

}  // namespace platform
