#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/analytics/event_queue.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform::analytics {

// An event as stored. `parameters` keep their order; `userId` is the id set when it was logged (empty if
// none); numbers that are not finite read back as NaN.
struct StoredEvent {
    std::int64_t seq = 0;
    std::string time;
    std::string name;
    std::vector<OwnedParameter> parameters;
    std::string userId;
};

struct EventQuery {
    // Only events of exactly this name.
    std::optional<std::string> name;
    bool undeliveredOnly = false;
    // At most this many: the first ones, or with `fromEnd` the last ones (still in order).
    std::optional<std::size_t> limit;
    bool fromEnd = false;
};

struct UserRecord {
    std::string userId;
    // Sorted by name.
    std::vector<std::pair<std::string, std::string>> properties;
};

// "2024-05-01T12:34:56.789Z" for wall-clock milliseconds since 1970.
std::string UtcIsoTime(std::int64_t timeMs);

// The SQLite file of the analytics service: events in the order logged with their parameters and a
// delivered flag, and the user's id and properties. Not thread-safe: one thread at a time.
class AnalyticsStore {
public:
    enum class Outcome { kReady, kDamaged, kUnavailable, kMissing };

    explicit AnalyticsStore(std::filesystem::path file);
    ~AnalyticsStore();
    AnalyticsStore(const AnalyticsStore&) = delete;
    AnalyticsStore& operator=(const AnalyticsStore&) = delete;

    // Creates the folder and file if needed. kDamaged: the file is not a store of ours (say why), and it
    // was left as it is for the caller to move aside.
    Outcome OpenForWriting(std::string& why);
    // Never creates or changes anything; kMissing when there is no file.
    Outcome OpenForReading(std::string& why);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    const std::filesystem::path& file() const { return file_; }
    // Counts successful commits since opening, from 1; 0 while closed.
    std::uint64_t generation() const { return generation_; }

    // Writes the entries in one transaction, assigning sequence numbers in order; `userId` is given to
    // the events as the current id and advanced by kUserId entries. All or nothing: on failure nothing is
    // stored, `why` says why, and `contentError` whether the file itself is damaged.
    bool Write(const std::vector<QueuedEntry>& entries, std::string& userId, std::string& why,
               bool& contentError);

    // Calls `onEvent` for each matching event in order; false (with `why`) on a read error.
    bool ReadEvents(const EventQuery& query, const std::function<void(const StoredEvent&)>& onEvent,
                    std::string& why);
    // Marks every undelivered event up to and including `lastSeq` delivered.
    bool MarkDelivered(std::int64_t lastSeq, std::string& why);
    std::optional<UserRecord> ReadUser(std::string& why);

private:
    Outcome Connect(bool forWriting, std::string& why);
    Outcome Validate(std::string& why);
    Outcome CreateLayout(std::string& why);
    bool Prepare(std::string& why);
    bool Exec(const char* sql, std::string& why);

    std::filesystem::path file_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* insertEvent_ = nullptr;
    sqlite3_stmt* insertParameter_ = nullptr;
    sqlite3_stmt* setUserId_ = nullptr;
    sqlite3_stmt* clearUserId_ = nullptr;
    sqlite3_stmt* setProperty_ = nullptr;
    bool hasLayout_ = false;
    std::uint64_t generation_ = 0;
};

}  // namespace platform::analytics
