/*
 * Stores typed preferences in one SQLite table and goes on accepting changes in memory when the
 * file refuses them. Open chooses a connection, Attach prepares the shared statements on it, and
 * setters and deletions all run through Change, while lookups step the shared statements
 * themselves. After a refused write KeepInMemory swaps the connection for a copy in memory, and
 * RetryFile swaps back once the file has taken that copy. Each swap replaces db_ and the prepared
 * statements, so a statement pointer must not be held across one. persistent_ and waiting_ record
 * which connection is in use and decide whether a failure leads to a copy or a change leads to a
 * retry.
 */
#include "engine/storage/prefs.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/core/float_chars.h"
#include "engine/storage/browser_storage.h"
#include "engine/storage/move_aside.h"
#include "engine/storage/prefs_recovery.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Resets a statement once the values read from it have been copied out, so it can run again.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
    // A statement left on a row keeps its read transaction open, and SQLite refuses new bindings
    // on it until it is reset.
    ~ResetOnExit() { sqlite3_reset(statement_); }
    ResetOnExit(const ResetOnExit&) = delete;
    ResetOnExit& operator=(const ResetOnExit&) = delete;

private:
    sqlite3_stmt* statement_;
};

// Keys come from game code and may be long or odd; a log line should stay readable.
std::string ShownKey(std::string_view key) {
    constexpr std::size_t kShown = 80;
    return key.size() <= kShown ? std::string(key) : std::string(key.substr(0, kShown)) + "...";
}

// SQLite takes the length as an int and reads a negative one as "up to the terminator", which a
// string_view need not have, so longer text is refused before the cast.
int BindText(sqlite3_stmt* statement, int index, std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        return SQLITE_TOOBIG;
    }
    // SQLITE_STATIC is safe: every use steps and resets the statement before the caller's text goes away.
    return sqlite3_bind_text(statement, index, text.data(), static_cast<int>(text.size()), SQLITE_STATIC);
}

// Reads the kind and value columns of a row whose first selected column is at `first`.
std::optional<PrefEntry> EntryFromRow(sqlite3_stmt* row, int first, std::string key) {
    PrefEntry entry{std::move(key), PrefKind::Int, {}};
    // The case numbers are the stored values of Prefs::Kind, which is private to the class, so the
    // two must change together. A row with another number gives no entry, and Entries leaves it
    // out.
    switch (sqlite3_column_int(row, first)) {
        case 1:
            entry.kind = PrefKind::Int;
            entry.value = std::to_string(sqlite3_column_int(row, first + 1));
            return entry;
        case 2: {
            entry.kind = PrefKind::Float;
            if (sqlite3_column_type(row, first + 1) == SQLITE_NULL) {
                entry.value = "nan";
                return entry;
            }
            std::array<char, 32> text{};
            // SetFloat widened the float to a double, which is exact, so narrowing returns the
            // same float. Formatting the double instead would show 0.1f as 0.10000000149011612.
            const float value = static_cast<float>(sqlite3_column_double(row, first + 1));
            const auto written = FloatToChars(text.data(), text.data() + text.size(), value);
            entry.value.assign(text.data(), written.ptr);
            return entry;
        }
        case 3: {
            entry.kind = PrefKind::Text;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, first + 1));
            if (text != nullptr) {
                // The byte count is asked for after sqlite3_column_text, so it measures the UTF-8
                // form, and passing it keeps NUL bytes inside the text.
                entry.value.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(row, first + 1)));
            }
            return entry;
        }
        default:
            return std::nullopt;
    }
}

}  // namespace

std::string_view PrefKindName(PrefKind kind) {
    switch (kind) {
        case PrefKind::Int:
            return "int";
        case PrefKind::Float:
            return "float";
        case PrefKind::Text:
            return "text";
    }
    // Reached only by a value outside the enumerators. With no default in the switch, a compiler
    // can warn when a new kind is left out.
    return "unknown";
}

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) {}

Prefs::~Prefs() {
    Detach();
}

// Tries, in order, the file itself, a fresh file after moving a damaged one aside, a copy of a
// readable file in memory, and last an empty store in memory.
std::unique_ptr<Prefs> Prefs::Open(const std::filesystem::path& file) {
    std::unique_ptr<Prefs> prefs(new Prefs(file));

    // A first run may find the save folder missing; if it cannot be made, opening reports why.
    std::error_code ignored;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ignored);
    }

    std::string why;
    sqlite3* db = nullptr;
    PrefsFileState state = OpenPrefsFile(file, 0, db, why);
    // The second attempt happens only if the damaged file and its companions are all out of the
    // way, and its result is final. If the move fails, the state stays Damaged and the copy below
    // is skipped.
    if (state == PrefsFileState::Damaged && MoveAside(file, why, "Prefs")) {
        state = OpenPrefsFile(file, 0, db, why);
    }
    if (state == PrefsFileState::Ready && prefs->Attach(db, why)) {
        prefs->persistent_ = true;
        return prefs;
    }

    // Attach may have failed after storing the connection in db_, so it is closed before another
    // one is tried.
    prefs->Detach();
    // Both an unavailable file and a ready one whose Attach failed get here; damaged content is
    // not worth copying.
    if (state != PrefsFileState::Damaged) {
        // Kept apart from why, so the messages below still give the reason the file itself could
        // not be used.
        std::string readWhy;
        if (sqlite3* copy = CopyIntoMemory(file, readWhy); copy != nullptr && prefs->Attach(copy, readWhy)) {
            // Both flags together mean that the values belong to a file but are ahead of it, so
            // each later successful change tries the file again.
            prefs->persistent_ = true;
            prefs->waiting_ = true;
            spdlog::error(
                "Prefs: '{}' can be read but not written ({}); keeping changes in memory and writing them "
                "to the file once it takes them",
                PathText(file), why);
            return prefs;
        }
        prefs->Detach();
    }
    // From here persistent_ and waiting_ both stay false, so Change neither takes a failure for a
    // refusal by the file nor tries to write the file later.
    spdlog::error("Prefs: could not use '{}' ({}); keeping preferences in memory, changes will not be saved",
                  PathText(file), why);
    sqlite3* memory = nullptr;
    if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        !prefs->Attach(memory, why)) {
        spdlog::error("Prefs: could not create an in-memory store either ({}); preferences are unavailable",
                      memory != nullptr ? sqlite3_errmsg(memory) : why);
        prefs->Detach();
        sqlite3_close_v2(memory);
    }
    return prefs;
}

bool Prefs::Attach(sqlite3* db, std::string& why) {
    // Closes the previous connection first, so whatever is to be copied out of it must be copied
    // before this call. From the next line on the store owns db, even when a later step fails.
    Detach();
    db_ = db;
    // The value column has no declared type, so SQLite applies no conversion and ints, floats and
    // texts stay as they were bound.
    const char* createTable =
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
        "WITHOUT ROWID";
    if (sqlite3_exec(db_, createTable, nullptr, nullptr, nullptr) != SQLITE_OK) {
        why = sqlite3_errmsg(db_);
        return false;
    }
    const std::array<std::pair<sqlite3_stmt**, const char*>, 5> statements{{
        {&set_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"},
        {&get_, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&has_, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
    }};
    for (const auto& [statement, sql] : statements) {
        // The flag tells SQLite that the statement will be kept for long. If one fails, it and
        // those after it stay null, which Detach accepts.
        if (sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) != SQLITE_OK) {
            why = sqlite3_errmsg(db_);
            return false;
        }
    }
    return true;
}

void Prefs::Detach() {
    // Statements are finalized before the close, since sqlite3_close_v2 would otherwise keep the
    // connection alive until the last one is gone. Both calls ignore null, so this can run twice
    // or on a store that was never attached.
    for (sqlite3_stmt** statement : {&set_, &get_, &has_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

// Runs one change. A file that refuses it does not lose it: the store moves to memory and tries the file
// again after each later change.
template <typename Bind>
void Prefs::Change(sqlite3_stmt* Prefs::*statement, std::string_view key, std::string_view action,
                   const Bind& bind) {
    const auto run = [&](std::string& why) {
        // Looked up again on each run: KeepInMemory replaces the statements between the two runs,
        // and a pointer taken earlier would refer to a finalized one.
        sqlite3_stmt* prepared = this->*statement;
        if (prepared == nullptr) {
            why = "no store is open";
            return SQLITE_MISUSE;
        }
        // Declared before the bind, so a failed bind is cleaned up too. The reset runs after why
        // has been filled in and before KeepInMemory copies the database.
        ResetOnExit reset(prepared);
        int code = bind(prepared);
        if (code == SQLITE_OK) {
            code = sqlite3_step(prepared);
        }
        if (code != SQLITE_DONE) {
            // BindText reports too-long text without calling SQLite, so the connection may hold no
            // message for it; the general text for the code is used instead.
            why = code == SQLITE_TOOBIG || code == SQLITE_RANGE ? sqlite3_errstr(code) : sqlite3_errmsg(db_);
        }
        return code;
    };
    std::string why;
    int code = run(why);
    // Too big or unbound says nothing about the file, and no copy would take it either.
    const bool fileRefused =
        code != SQLITE_DONE && code != SQLITE_MISUSE && code != SQLITE_TOOBIG && persistent_ && !waiting_;
    // Runs the same change again on the copy in memory, so the value the file refused is kept. If
    // this run succeeds, the change counts as made.
    if (fileRefused && KeepInMemory(key, why)) {
        code = run(why);
    }
    if (code != SQLITE_DONE) {
        spdlog::error("Prefs: could not {} '{}' in '{}': {}", action, ShownKey(key), PathText(file_), why);
        return;
    }
    // A file that refused this very change is not tried again at once; the first retry comes with
    // the next change or Save.
    if (waiting_ && !fileRefused) {
        RetryFile();
    }
    // Reached only when the change took effect, in the file or in memory.
    BrowserStorage::Written();
}

bool Prefs::KeepInMemory(std::string_view key, std::string_view why) {
    std::string copyWhy;
    sqlite3* memory = nullptr;
    // The copy is finished while db_ is still open, because Attach closes it. If copying fails,
    // the old connection stays in place and the store goes on with it.
    if (sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
        !CopyStore(db_, memory, copyWhy)) {
        sqlite3_close_v2(memory);
        spdlog::error("Prefs: could not write '{}' to '{}' ({}) nor keep the values in memory ({})",
                      ShownKey(key), PathText(file_), why, copyWhy);
        return false;
    }
    waiting_ = true;
    spdlog::error(
        "Prefs: could not write '{}' to '{}' ({}); keeping changes in memory and writing them to the file "
        "once it takes them",
        ShownKey(key), PathText(file_), why);
    if (!Attach(memory, copyWhy)) {
        spdlog::error("Prefs: could not use the copy in memory of '{}' ({})", PathText(file_), copyWhy);
        return false;
    }
    return true;
}

// Quiet on failure: the first refusal was reported, and a save comes often enough to try again.
void Prefs::RetryFile() {
    std::string why;
    sqlite3* file = nullptr;
    // The page cap belongs to a connection, not to the file, so it is passed for the new one. A
    // file found damaged here is not moved aside; the store just stays in memory.
    if (OpenPrefsFile(file_, pageLimit_, file, why) != PrefsFileState::Ready) {
        return;
    }
    // Replaces the file's whole content instead of replaying single changes, so keys deleted while
    // waiting disappear from the file too.
    if (!CopyStore(db_, file, why)) {
        sqlite3_close_v2(file);
        return;
    }
    // Closes the copy in memory, so it may only follow a successful CopyStore.
    if (!Attach(file, why)) {
        // The copy in memory is gone with the switch, but the values it held are in the file now.
        spdlog::error("Prefs: wrote the kept values to '{}' but could not go on using it ({})",
                      PathText(file_), why);
        Detach();
        persistent_ = false;
        return;
    }
    waiting_ = false;
    spdlog::info("Prefs: '{}' takes writes again; wrote the changes kept in memory", PathText(file_));
}

namespace {

// Fills ?1 and ?2 of the INSERT behind set_; the setters bind ?3 themselves. The first failing
// code is passed on, so the statement is not run half bound.
int BindKeyAndKind(sqlite3_stmt* statement, std::string_view key, int kind) {
    const int code = BindText(statement, 1, key);
    return code == SQLITE_OK ? sqlite3_bind_int(statement, 2, kind) : code;
}

}  // namespace

void Prefs::SetInt(std::string_view key, int value) {
    // The lambda binds to the statement it is given rather than to set_, since Change may call it
    // twice, first for the file and then for the copy in memory.
    Change(&Prefs::set_, key, "write", [&](sqlite3_stmt* statement) {
        const int code = BindKeyAndKind(statement, key, static_cast<int>(Kind::Int));
        return code == SQLITE_OK ? sqlite3_bind_int(statement, 3, value) : code;
    });
}

void Prefs::SetFloat(std::string_view key, float value) {
    Change(&Prefs::set_, key, "write", [&](sqlite3_stmt* statement) {
        const int code = BindKeyAndKind(statement, key, static_cast<int>(Kind::Float));
        return code == SQLITE_OK ? sqlite3_bind_double(statement, 3, value) : code;
    });
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    Change(&Prefs::set_, key, "write", [&](sqlite3_stmt* statement) {
        const int code = BindKeyAndKind(statement, key, static_cast<int>(Kind::String));
        return code == SQLITE_OK ? BindText(statement, 3, value) : code;
    });
}

// Leaves the statement on the key's row when it holds a value of the kind asked for; the caller copies the
// value out and resets it. Otherwise the statement is reset here and null returned.
sqlite3_stmt* Prefs::FindValue(std::string_view key, Kind kind) const {
    // Null when no store could be attached; the getters then return their defaults.
    if (get_ == nullptr) {
        return nullptr;
    }
    int code = BindText(get_, 1, key);
    if (code == SQLITE_OK) {
        code = sqlite3_step(get_);
    }
    // A key stored by SetInt has kind 1, so GetFloat, asking for 2, falls through with code
    // SQLITE_ROW: the row is reset and nothing is logged, just as for a missing key.
    if (code == SQLITE_ROW && sqlite3_column_int(get_, 0) == static_cast<int>(kind)) {
        return get_;
    }
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        spdlog::error("Prefs: could not read '{}' from '{}': {}", ShownKey(key), PathText(file_),
                      sqlite3_errmsg(db_));
    }
    sqlite3_reset(get_);
    return nullptr;
}

int Prefs::GetInt(std::string_view key, int defaultValue) const {
    sqlite3_stmt* row = FindValue(key, Kind::Int);
    if (row == nullptr) {
        return defaultValue;
    }
    ResetOnExit reset(row);
    return sqlite3_column_int(row, 1);
}

float Prefs::GetFloat(std::string_view key, float defaultValue) const {
    sqlite3_stmt* row = FindValue(key, Kind::Float);
    if (row == nullptr) {
        return defaultValue;
    }
    ResetOnExit reset(row);
    // SQLite stores a NaN as NULL; reading that back as 0 would turn "not a number" into a real value.
    if (sqlite3_column_type(row, 1) == SQLITE_NULL) {
        return std::numeric_limits<float>::quiet_NaN();
    }
    return static_cast<float>(sqlite3_column_double(row, 1));
}

std::string Prefs::GetString(std::string_view key, std::string_view defaultValue) const {
    sqlite3_stmt* row = FindValue(key, Kind::String);
    if (row == nullptr) {
        return std::string(defaultValue);
    }
    ResetOnExit reset(row);
    // The pointer belongs to the statement and ends with its reset; the returned string is built
    // before the guard's destructor runs.
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 1)))
                           : std::string();
}

// Ignores the kind, so this can be true for a key that GetInt answers with its default. A failed
// lookup is logged and reads as a missing key.
bool Prefs::HasKey(std::string_view key) const {
    if (has_ == nullptr) {
        return false;
    }
    ResetOnExit reset(has_);
    int code = BindText(has_, 1, key);
    if (code == SQLITE_OK) {
        code = sqlite3_step(has_);
    }
    if (code != SQLITE_ROW && code != SQLITE_DONE) {
        spdlog::error("Prefs: could not look up '{}' in '{}': {}", ShownKey(key), PathText(file_),
                      sqlite3_errmsg(db_));
    }
    return code == SQLITE_ROW;
}

std::optional<PrefEntry> Prefs::Entry(std::string_view key) const {
    if (get_ == nullptr) {
        return std::nullopt;
    }
    ResetOnExit reset(get_);
    int code = BindText(get_, 1, key);
    if (code == SQLITE_OK) {
        code = sqlite3_step(get_);
    }
    if (code == SQLITE_ROW) {
        // get_ selects kind and value, so the kind is in column 0; Entries selects the key first
        // and passes 1.
        return EntryFromRow(get_, 0, std::string(key));
    }
    if (code != SQLITE_DONE) {
        spdlog::error("Prefs: could not read '{}' from '{}': {}", ShownKey(key), PathText(file_),
                      sqlite3_errmsg(db_));
    }
    return std::nullopt;
}

std::vector<PrefEntry> Prefs::Entries() const {
    std::vector<PrefEntry> entries;
    if (db_ == nullptr) {
        return entries;
    }
    // Listing is rare (tools, not the game), so the statement is not kept prepared.
    sqlite3_stmt* statement = nullptr;
    int code =
        sqlite3_prepare_v2(db_, "SELECT key, kind, value FROM prefs ORDER BY key", -1, &statement, nullptr);
    // SQLITE_OK from the prepare lets the first step run and SQLITE_ROW the following ones. A
    // failed prepare skips the loop and is logged below.
    while (code == SQLITE_OK || code == SQLITE_ROW) {
        code = sqlite3_step(statement);
        if (code != SQLITE_ROW) {
            break;
        }
        const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
        std::string keyText =
            key != nullptr ? std::string(key, static_cast<std::size_t>(sqlite3_column_bytes(statement, 0)))
                           : std::string();
        if (std::optional<PrefEntry> entry = EntryFromRow(statement, 1, std::move(keyText))) {
            entries.push_back(std::move(*entry));
        }
    }
    // Rows read before a failure are still returned, so a list can be incomplete when this is
    // logged.
    if (code != SQLITE_DONE) {
        spdlog::error("Prefs: could not list '{}': {}", PathText(file_), sqlite3_errmsg(db_));
    }
    sqlite3_finalize(statement);
    return entries;
}

void Prefs::DeleteKey(std::string_view key) {
    // Deleting a key that is not stored also ends in SQLITE_DONE and counts as a success.
    Change(&Prefs::delete_, key, "delete",
           [&](sqlite3_stmt* statement) { return BindText(statement, 1, key); });
}

void Prefs::DeleteAll() {
    // The "*" only fills the key's place in messages. There is nothing to bind, and returning
    // SQLITE_OK lets the statement run.
    Change(&Prefs::deleteAll_, "*", "delete", [](sqlite3_stmt*) { return SQLITE_OK; });
}

void Prefs::Save() {
    if (waiting_) {
        RetryFile();
    }
}

void Prefs::LimitPages(int pages) {
    // Remembered even while the store is in memory, so RetryFile can apply it to the next
    // connection to the file. A copy in memory is not capped, as it has to take what the file
    // refused.
    pageLimit_ = pages;
    if (persistent_ && !waiting_ && db_ != nullptr) {
        // Needs the namespace, because inside the class the plain name finds this method instead
        // of the free function.
        engine::LimitPages(db_, pages);
    }
}

}  // namespace engine
