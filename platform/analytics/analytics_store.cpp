/*
 * Keeps queued analytics entries in a SQLite file and reads them back as events and a user record.
 * Both open calls go through Connect, which checks the content, validates the layout and, for
 * writing, creates absent tables and prepares the statements that Write reuses. Write stores a
 * batch in one transaction, while ReadEvents, MarkDelivered and ReadUser compile their SQL per
 * call and need no prepared statements. They share the connection, the layout flag and the
 * statement pointers, which Close resets; until an open succeeds, reads and writes only report
 * that no store is open.
 */
#include "platform/analytics/analytics_store.h"

#include <sqlite3.h>

#include <array>
#include <ctime>
#include <limits>
#include <system_error>

#include "engine/storage/browser_storage.h"
#include "engine/storage/move_aside.h"

namespace platform::analytics {

namespace {

namespace fs = std::filesystem;

// Kept in PRAGMA user_version, so a file written by another layout is recognised rather than misread.
constexpr int kLayoutVersion = 1;

// Describes one table twice over: Validate compares `columns` with what the file has, and
// CreateLayout runs `create`. Both texts must give the same columns in the same order, or a file
// made here would be refused at its next open.
struct TableLayout {
    const char* name;
    // Column names in order, primary-key columns marked with '*'.
    const char* columns;
    const char* create;
};

// AUTOINCREMENT keeps a `seq` from being reused even after rows are deleted. `value` in
// event_params has no declared type, so text and doubles stay as they were bound. The CHECK on
// `slot` holds user_identity to a single row.
constexpr std::array<TableLayout, 4> kTables{{
    {"events", "seq*,time,name,user_id,delivered",
     "CREATE TABLE IF NOT EXISTS events (seq INTEGER PRIMARY KEY AUTOINCREMENT, time TEXT NOT NULL, "
     "name TEXT NOT NULL, user_id TEXT, delivered INTEGER NOT NULL DEFAULT 0)"},
    {"event_params", "seq*,position*,name,kind,value",
     "CREATE TABLE IF NOT EXISTS event_params (seq INTEGER NOT NULL, position INTEGER NOT NULL, "
     "name TEXT NOT NULL, kind TEXT NOT NULL CHECK (kind IN ('text', 'number')), value, "
     "PRIMARY KEY (seq, position)) WITHOUT ROWID"},
    {"user_properties", "name*,value",
     "CREATE TABLE IF NOT EXISTS user_properties (name TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) "
     "WITHOUT ROWID"},
    {"user_identity", "slot*,user_id",
     "CREATE TABLE IF NOT EXISTS user_identity (slot INTEGER PRIMARY KEY CHECK (slot = 1), "
     "user_id TEXT NOT NULL)"},
}};
using engine::IsContentError;
using engine::PathText;

// Must equal the name inside kCreateIndex, since Validate refuses an index it does not know. The
// index covers undelivered rows only, so it serves the `delivered = 0` filters without growing
// with the delivered history.
constexpr const char* kIndexName = "events_undelivered";
constexpr const char* kCreateIndex =
    "CREATE INDEX IF NOT EXISTS events_undelivered ON events (seq) WHERE delivered = 0";

// SQLite takes the length as an int, so a longer text is refused here instead of being cut by the
// cast. Callers pass strings or literals, whose data pointer is not null even when empty; a null
// pointer would bind NULL and break the NOT NULL columns.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) return SQLITE_TOOBIG;
    // SQLITE_STATIC is safe: every statement is stepped and reset before the caller's text goes away.
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Copies the text, because SQLite's pointer is good only until the statement moves on. NULL
// becomes an empty string, which is how an event without a user id reads back.
std::string ColumnText(sqlite3_stmt* statement, int column) {
    // Fetched before the byte count: this call may convert the value to UTF-8, and the count has
    // to be that of the converted text.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
    return text != nullptr
               ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)))
               : std::string();
}

// Steps a one-off statement through all its rows; `onRow` returns false to stop early.
template <typename OnRow>
int Query(sqlite3* db, const char* sql, OnRow&& onRow) {
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    // SQLITE_OK lets in the first step after a successful prepare; from then on SQLITE_ROW keeps
    // the loop going. Stopping early is turned into SQLITE_DONE, so callers test for that one code
    // whether or not they read every row.
    while (code == SQLITE_OK || code == SQLITE_ROW) {
        code = sqlite3_step(statement);
        if (code == SQLITE_ROW && !onRow(statement)) code = SQLITE_DONE;
    }
    // Also reached when the prepare failed; finalizing a null statement does nothing.
    sqlite3_finalize(statement);
    return code;
}

// Readies a prepared statement for its next use when the scope ends, on success and failure alike.
// Without the reset, later binds on a stepped statement are refused; clearing the bindings drops
// the pointers BindText borrowed from the caller's text.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
    ~ResetOnExit() {
        sqlite3_reset(statement_);
        sqlite3_clear_bindings(statement_);
    }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* statement_;
};

}  // namespace

std::string UtcIsoTime(std::int64_t timeMs) {
    std::int64_t seconds = timeMs / 1000;
    std::int64_t millis = timeMs % 1000;
    // Division truncates toward zero, so times before 1970 leave a negative remainder. For -1 ms,
    // 0 s and -1 ms become -1 s and 999 ms, giving 1969-12-31T23:59:59.999Z.
    if (millis < 0) {
        millis += 1000;
        seconds -= 1;
    }
    const auto whole = static_cast<std::time_t>(seconds);
    std::tm utc{};
    gmtime_r(&whole, &utc);
    std::array<char, 48> text{};
    const std::size_t length = std::strftime(text.data(), text.size(), "%Y-%m-%dT%H:%M:%S", &utc);
    std::string result(text.data(), length);
    const int ms = static_cast<int>(millis);
    result += '.';
    // Three digits with leading zeros: 45 ms gives '0', '4', '5', so the text ends in ".045Z".
    result += static_cast<char>('0' + ms / 100);
    result += static_cast<char>('0' + ms / 10 % 10);
    result += static_cast<char>('0' + ms % 10);
    result += 'Z';
    return result;
}

AnalyticsStore::AnalyticsStore(std::filesystem::path file) : file_(std::move(file)) {}

AnalyticsStore::~AnalyticsStore() {
    Close();
}

// Can be called in any state, since SQLite ignores null statements and a null connection.
// Statements go first: sqlite3_close_v2 would otherwise keep the connection, and with it the file,
// open until the last of them was finalized.
void AnalyticsStore::Close() {
    for (sqlite3_stmt** statement :
         {&insertEvent_, &insertParameter_, &setUserId_, &clearUserId_, &setProperty_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
    hasLayout_ = false;
    generation_ = 0;
}

AnalyticsStore::Outcome AnalyticsStore::OpenForWriting(std::string& why) {
    Close();
    // A first run finds no data folder; if it cannot be made, opening says why.
    std::error_code ignored;
    if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ignored);
    const Outcome outcome = Connect(true, why);
    // Connect can fail with the connection open and some statements prepared. Closing here keeps
    // IsOpen() false after a failure and lets go of the file, so the caller can move it.
    if (outcome != Outcome::kReady) Close();
    return outcome;
}

AnalyticsStore::Outcome AnalyticsStore::OpenForReading(std::string& why) {
    Close();
    std::error_code error;
    // Looks at the link itself, so a symbolic link with no target is not reported as a missing
    // file; the open that follows reports the problem.
    if (!fs::exists(fs::symlink_status(file_, error))) {
        why = "there is no such file";
        return Outcome::kMissing;
    }
    const Outcome outcome = Connect(false, why);
    if (outcome != Outcome::kReady) Close();
    return outcome;
}

// Goes from the least intrusive step to the most: content check, open, validation, and only then,
// for writing, layout and statements. On failure it returns with whatever is open, and both
// callers then call Close.
AnalyticsStore::Outcome AnalyticsStore::Connect(bool forWriting, std::string& why) {
    if (std::optional<std::string> reason = engine::ForeignContent(file_)) {
        why = std::move(*reason);
        return Outcome::kDamaged;
    }
    // NOMUTEX below leaves out SQLite's own locking of the connection, which relies on the store
    // being used by one thread at a time.
    const int flags = forWriting ? SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE : SQLITE_OPEN_READONLY;
    const int openCode = sqlite3_open_v2(PathText(file_).c_str(), &db_, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    if (openCode != SQLITE_OK) {
        // SQLite usually hands back a connection even when opening fails, and it holds the more
        // detailed message; without one, only the code can be turned into text.
        why = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(openCode);
        return IsContentError(openCode) ? Outcome::kDamaged : Outcome::kUnavailable;
    }
    // Until the file is known to be ours, closing must not checkpoint a foreign log into it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The events command reads while the game writes; whoever finds the file busy waits a little.
    sqlite3_busy_timeout(db_, 1000);
    if (const Outcome outcome = Validate(why); outcome != Outcome::kReady) return outcome;
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    if (forWriting) {
        // A read-write open of a write-protected file can succeed as read-only, so the open code
        // alone does not show that writing will work.
        if (sqlite3_db_readonly(db_, "main") == 1) {
            why = "the file is read-only";
            return Outcome::kUnavailable;
        }
        if (const Outcome outcome = CreateLayout(why); outcome != Outcome::kReady) return outcome;
        // Comes after CreateLayout because compiling an INSERT needs its table to exist.
        if (!Prepare(why)) return Outcome::kUnavailable;
    }
    // Starts at 1 so that 0 stays reserved for a closed store.
    generation_ = 1;
    return Outcome::kReady;
}

// Reads the whole file once, so damage shows here, where it can be handled, rather than mid-game.
AnalyticsStore::Outcome AnalyticsStore::Validate(std::string& why) {
    // Must run before another call on the connection replaces the message. It separates a file
    // with bad content from one that could not be read just now, such as a busy one.
    const auto failed = [&](int code) {
        why = sqlite3_errmsg(db_);
        return IsContentError(code) ? Outcome::kDamaged : Outcome::kUnavailable;
    };
    std::string check;
    // The limit of 1 asks for the first problem only; a sound file yields the single row "ok".
    int code = Query(db_, "PRAGMA quick_check(1)", [&](sqlite3_stmt* row) {
        check = ColumnText(row, 0);
        return false;
    });
    if (code != SQLITE_DONE) return failed(code);
    if (check != "ok") {
        why = "integrity check failed: " + check;
        return Outcome::kDamaged;
    }

    int version = 0;
    code = Query(db_, "PRAGMA user_version", [&](sqlite3_stmt* row) {
        version = sqlite3_column_int(row, 0);
        return false;
    });
    if (code != SQLITE_DONE) return failed(code);

    // Anything besides our own tables means the file is not ours, or has a layout this code does not
    // know; writing into it could damage data we do not understand.
    std::string unexpected;
    int tables = 0;
    // In LIKE a bare '_' matches any character, hence the escape. The filter passes over SQLite's
    // own objects, such as the sqlite_sequence table that AUTOINCREMENT brings with it.
    code = Query(db_, "SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                 [&](sqlite3_stmt* row) {
                     const std::string type = ColumnText(row, 0);
                     const std::string name = ColumnText(row, 1);
                     bool known = type == "index" && name == kIndexName;
                     for (const TableLayout& table : kTables) {
                         if (type == "table" && name == table.name) {
                             known = true;
                             ++tables;
                         }
                     }
                     if (!known) unexpected = type + " '" + name + "'";
                     // Stops at the first unknown object, which is the one named in `why`.
                     return known;
                 });
    if (code != SQLITE_DONE) return failed(code);
    if (!unexpected.empty()) {
        why = "unexpected " + unexpected + " in the database";
        return Outcome::kDamaged;
    }
    // Version 0 without tables is a new, empty file and passes. Version 0 with tables is refused,
    // as is version 2 even without any.
    if (version != kLayoutVersion && (tables > 0 || version != 0)) {
        why = "layout version " + std::to_string(version) + ", expected " + std::to_string(kLayoutVersion);
        return Outcome::kDamaged;
    }

    for (const TableLayout& table : kTables) {
        std::string layout;
        const std::string sql =
            std::string("SELECT name, pk FROM pragma_table_info('") + table.name + "') ORDER BY cid";
        code = Query(db_, sql.c_str(), [&](sqlite3_stmt* row) {
            if (!layout.empty()) layout += ',';
            layout += ColumnText(row, 0);
            // `pk` is the column's 1-based place in the primary key and 0 outside it. event_params
            // thus gives "seq*,position*,name,kind,value".
            if (sqlite3_column_int(row, 1) != 0) layout += '*';
            return true;
        });
        if (code != SQLITE_DONE) return failed(code);
        // An absent table yields no rows and an empty layout, which is allowed here: CreateLayout
        // adds it when the store is opened for writing.
        if (!layout.empty() && layout != table.columns) {
            why = std::string("table '") + table.name + "' has columns (" + layout + "), expected (" +
                  table.columns + ")";
            return Outcome::kDamaged;
        }
    }
    // With fewer tables than expected the flag stays false, so reads return nothing and an open
    // for writing runs the CREATE statements.
    hasLayout_ = tables == static_cast<int>(kTables.size());
    return Outcome::kReady;
}

bool AnalyticsStore::Exec(const char* sql, std::string& why) {
    if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK) return true;
    why = sqlite3_errmsg(db_);
    return false;
}

AnalyticsStore::Outcome AnalyticsStore::CreateLayout(std::string& why) {
    std::string mode;
    // NORMAL skips the sync at each commit; in WAL mode a commit still survives the process dying.
    int code = Query(db_, "PRAGMA journal_mode=WAL", [&](sqlite3_stmt* row) {
        mode = ColumnText(row, 0);
        return false;
    });
    if (code != SQLITE_DONE || mode != "wal") {
        why = code != SQLITE_DONE ? sqlite3_errmsg(db_) : "cannot switch to write-ahead logging";
        return Outcome::kUnavailable;
    }
    // Unlike WAL mode, this setting is not stored in the file, so it is set on each open for
    // writing, before the early return for an existing layout.
    if (!Exec("PRAGMA synchronous=NORMAL", why)) return Outcome::kUnavailable;
    if (hasLayout_) return Outcome::kReady;
    // One transaction, so a file is never left with half a layout.
    bool done = Exec("BEGIN IMMEDIATE", why);
    // `done &&` skips the remaining statements after a failure, so `why` keeps the first error. IF
    // NOT EXISTS leaves the tables already there as they are.
    for (const TableLayout& table : kTables) done = done && Exec(table.create, why);
    done = done && Exec(kCreateIndex, why);
    done = done && Exec(("PRAGMA user_version=" + std::to_string(kLayoutVersion)).c_str(), why);
    done = done && Exec("COMMIT", why);
    if (!done) {
        // Bypasses Exec so that a failing rollback, for instance when BEGIN itself failed, cannot
        // overwrite `why`.
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        return Outcome::kUnavailable;
    }
    hasLayout_ = true;
    return Outcome::kReady;
}

// Compiles the statements Write runs over and over; the persistent flag tells SQLite they will be
// kept for long. If one fails, those before it stay set until OpenForWriting calls Close.
bool AnalyticsStore::Prepare(std::string& why) {
    const std::array<std::pair<sqlite3_stmt**, const char*>, 5> statements{{
        {&insertEvent_, "INSERT INTO events (time, name, user_id) VALUES (?1, ?2, ?3)"},
        {&insertParameter_,
         "INSERT INTO event_params (seq, position, name, kind, value) VALUES (?1, ?2, ?3, ?4, ?5)"},
        {&setUserId_, "INSERT OR REPLACE INTO user_identity (slot, user_id) VALUES (1, ?1)"},
        {&clearUserId_, "DELETE FROM user_identity"},
        {&setProperty_, "INSERT OR REPLACE INTO user_properties (name, value) VALUES (?1, ?2)"},
    }};
    for (const auto& [statement, sql] : statements) {
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

// Runs the entries in order inside one transaction, with `code` carrying the first error: it ends
// the loop, skips the commit and leads to the rollback. Order matters because a user id applies
// from its own entry on: with no id at first, the batch event A, id "u1", event B stores A with
// NULL and B with "u1".
bool AnalyticsStore::Write(const std::vector<QueuedEntry>& entries, std::string& userId, std::string& why,
                           bool& contentError) {
    contentError = false;
    // Also true of a store opened for reading, which has a connection but no prepared statements.
    if (insertEvent_ == nullptr) {
        why = "no store is open";
        return false;
    }
    const std::string userIdBefore = userId;
    // IMMEDIATE takes the write lock now, so a busy file fails here, after the timeout, before any
    // entry is processed.
    int code = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    const auto step = [&](sqlite3_stmt* statement) {
        ResetOnExit reset(statement);
        code = sqlite3_step(statement);
        if (code == SQLITE_DONE) code = SQLITE_OK;
    };
    // Keeps the first failure; a later bind that succeeds does not hide it.
    const auto bind = [&](int result) {
        if (code == SQLITE_OK) code = result;
    };
    for (auto entry = entries.begin(); code == SQLITE_OK && entry != entries.end(); ++entry) {
        switch (entry->kind) {
            case EntryKind::kEvent: {
                const std::string time = UtcIsoTime(entry->timeMs);
                bind(BindText(insertEvent_, 1, time));
                bind(BindText(insertEvent_, 2, entry->name));
                bind(userId.empty() ? sqlite3_bind_null(insertEvent_, 3) : BindText(insertEvent_, 3, userId));
                // Leaves only the switch; the loop condition then sees the error and ends the
                // loop.
                if (code != SQLITE_OK) break;
                step(insertEvent_);
                // Read right after the event's insert. The parameter rows do not disturb it, since
                // event_params is WITHOUT ROWID and SQLite does not record rowids for such tables.
                const sqlite3_int64 seq = sqlite3_last_insert_rowid(db_);
                for (std::size_t i = 0; code == SQLITE_OK && i < entry->parameters.size(); ++i) {
                    const OwnedParameter& parameter = entry->parameters[i];
                    bind(sqlite3_bind_int64(insertParameter_, 1, seq));
                    bind(sqlite3_bind_int64(insertParameter_, 2, static_cast<sqlite3_int64>(i)));
                    bind(BindText(insertParameter_, 3, parameter.name));
                    bind(BindText(insertParameter_, 4, parameter.isNumber ? "number" : "text"));
                    bind(parameter.isNumber ? sqlite3_bind_double(insertParameter_, 5, parameter.number)
                                            : BindText(insertParameter_, 5, parameter.text));
                    if (code == SQLITE_OK) step(insertParameter_);
                }
                break;
            }
            case EntryKind::kUserId:
                userId = entry->name;
                // An empty id means no user: the row is deleted, and later events in the batch get
                // NULL.
                if (userId.empty()) {
                    step(clearUserId_);
                } else {
                    bind(BindText(setUserId_, 1, userId));
                    if (code == SQLITE_OK) step(setUserId_);
                }
                break;
            case EntryKind::kUserProperty:
                bind(BindText(setProperty_, 1, entry->name));
                bind(BindText(setProperty_, 2, entry->value));
                if (code == SQLITE_OK) step(setProperty_);
                break;
        }
    }
    if (code == SQLITE_OK) code = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
    if (code == SQLITE_OK) {
        ++generation_;
        engine::BrowserStorage::Written();
        return true;
    }
    // BindText's own size check does not involve the connection, whose message would then be about
    // something else, so this code is turned into text directly.
    why = code == SQLITE_TOOBIG ? sqlite3_errstr(code) : sqlite3_errmsg(db_);
    // The low byte is the primary result code; extended codes carry details above it.
    contentError = (code & 0xff) == SQLITE_CORRUPT || (code & 0xff) == SQLITE_NOTADB;
    // SQLite rolls back by itself after some errors, and a failed BEGIN opens nothing. Autocommit
    // is off only while a transaction is still open.
    if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    // kUserId entries may have moved the id on; putting it back keeps it in step with the file, so
    // the same batch can be written again.
    userId = userIdBefore;
    return false;
}

// Steps through the events and, for each, runs a second statement for its parameters. Events are
// handed over as they are read, so some may have reached `onEvent` before an error returns false.
bool AnalyticsStore::ReadEvents(const EventQuery& query,
                                const std::function<void(const StoredEvent&)>& onEvent, std::string& why) {
    if (db_ == nullptr) {
        why = "no store is open";
        return false;
    }
    // A file with no layout yet holds no events.
    if (!hasLayout_) return true;
    std::string sql = "SELECT seq, time, name, user_id FROM events WHERE 1";
    if (query.name) sql += " AND name = ?1";
    if (query.undeliveredOnly) sql += " AND delivered = 0";
    if (query.limit) {
        // The last events are picked in descending order and then sorted back: from seq 1 to 5
        // with a limit of 2, the inner query gives 5, 4 and the outer one 4, 5.
        sql += query.fromEnd ? " ORDER BY seq DESC LIMIT ?2" : " ORDER BY seq LIMIT ?2";
        if (query.fromEnd) sql = "SELECT * FROM (" + sql + ") ORDER BY seq";
    } else {
        sql += " ORDER BY seq";
    }

    sqlite3_stmt* events = nullptr;
    sqlite3_stmt* parameters = nullptr;
    int code = sqlite3_prepare_v2(db_, sql.c_str(), -1, &events, nullptr);
    if (code == SQLITE_OK) {
        code = sqlite3_prepare_v2(
            db_, "SELECT name, kind, value FROM event_params WHERE seq = ?1 ORDER BY position", -1,
            &parameters, nullptr);
    }
    if (code == SQLITE_OK && query.name) code = BindText(events, 1, *query.name);
    if (code == SQLITE_OK && query.limit) {
        // SQLite reads a negative LIMIT as no limit, which a very large size_t would become if it
        // were cast without this cap.
        const auto limit = static_cast<sqlite3_int64>(std::min<std::size_t>(
            *query.limit, static_cast<std::size_t>(std::numeric_limits<sqlite3_int64>::max())));
        code = sqlite3_bind_int64(events, 2, limit);
    }
    // Reused for each row, so `onEvent` must copy whatever it wants to keep.
    StoredEvent event;
    while (code == SQLITE_OK) {
        code = sqlite3_step(events);
        if (code != SQLITE_ROW) break;
        event.seq = sqlite3_column_int64(events, 0);
        event.time = ColumnText(events, 1);
        event.name = ColumnText(events, 2);
        event.userId = ColumnText(events, 3);
        event.parameters.clear();
        sqlite3_bind_int64(parameters, 1, event.seq);
        while ((code = sqlite3_step(parameters)) == SQLITE_ROW) {
            OwnedParameter parameter;
            parameter.name = ColumnText(parameters, 0);
            parameter.isNumber = ColumnText(parameters, 1) == "number";
            if (!parameter.isNumber) {
                parameter.text = ColumnText(parameters, 2);
            } else if (sqlite3_column_type(parameters, 2) == SQLITE_NULL) {
                // SQLite stores a NaN as NULL.
                parameter.number = std::numeric_limits<double>::quiet_NaN();
            } else {
                parameter.number = sqlite3_column_double(parameters, 2);
            }
            event.parameters.push_back(std::move(parameter));
        }
        // Needed before the next event's seq can be bound to this statement.
        sqlite3_reset(parameters);
        if (code != SQLITE_DONE) break;
        // The end of the parameters is not the end of the events; SQLITE_OK keeps the outer loop
        // running.
        code = SQLITE_OK;
        onEvent(event);
    }
    if (code != SQLITE_DONE) why = sqlite3_errmsg(db_);
    sqlite3_finalize(events);
    sqlite3_finalize(parameters);
    return code == SQLITE_DONE;
}

// Works by upper bound, so events with a higher seq, such as those logged while a batch was being
// sent, stay undelivered. For `lastSeq` 7, event 8 is untouched, and rows already marked are not
// written again.
bool AnalyticsStore::MarkDelivered(std::int64_t lastSeq, std::string& why) {
    if (db_ == nullptr) {
        why = "no store is open";
        return false;
    }
    sqlite3_stmt* statement = nullptr;
    int code = sqlite3_prepare_v2(db_, "UPDATE events SET delivered = 1 WHERE delivered = 0 AND seq <= ?1",
                                  -1, &statement, nullptr);
    if (code == SQLITE_OK) code = sqlite3_bind_int64(statement, 1, lastSeq);
    if (code == SQLITE_OK) code = sqlite3_step(statement);
    if (code != SQLITE_DONE) why = sqlite3_errmsg(db_);
    sqlite3_finalize(statement);
    return code == SQLITE_DONE;
}

// nullopt stands for an error only. A store without a layout or a saved id still gives a record,
// with an empty `userId`.
std::optional<UserRecord> AnalyticsStore::ReadUser(std::string& why) {
    if (db_ == nullptr) {
        why = "no store is open";
        return std::nullopt;
    }
    UserRecord user;
    if (!hasLayout_) return user;
    int code = Query(db_, "SELECT user_id FROM user_identity", [&](sqlite3_stmt* row) {
        user.userId = ColumnText(row, 0);
        return false;
    });
    if (code == SQLITE_DONE) {
        code = Query(db_, "SELECT name, value FROM user_properties ORDER BY name", [&](sqlite3_stmt* row) {
            user.properties.emplace_back(ColumnText(row, 0), ColumnText(row, 1));
            return true;
        });
    }
    if (code != SQLITE_DONE) {
        why = sqlite3_errmsg(db_);
        return std::nullopt;
    }
    return user;
}

}  // namespace platform::analytics
