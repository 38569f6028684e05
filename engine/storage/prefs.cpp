#include "engine/storage/prefs.h"

#include <spdlog/spdlog.h>
#include <sqlite3.h>

#include <array>
#include <charconv>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/storage/move_aside.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

// Resets a statement once the values read from it have been copied out, so it can run again.
class ResetOnExit {
public:
    explicit ResetOnExit(sqlite3_stmt* statement) : statement_(statement) {}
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
            const float value = static_cast<float>(sqlite3_column_double(row, first + 1));
            const auto written = std::to_chars(text.data(), text.data() + text.size(), value);
            entry.value.assign(text.data(), written.ptr);
            return entry;
        }
        case 3: {
            entry.kind = PrefKind::Text;
            const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, first + 1));
            if (text != nullptr) {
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
    return "unknown";
}

Prefs::Prefs(std::filesystem::path file) : file_(std::move(file)) {}

Prefs::~Prefs() {
    Disconnect();
}

std::unique_ptr<Prefs> Prefs::Open(const std::filesystem::path& file) {
    std::unique_ptr<Prefs> prefs(new Prefs(file));

    // A first run may find the save folder missing; if it cannot be made, opening reports why.
    std::error_code ignored;
    if (file.has_parent_path()) {
        fs::create_directories(file.parent_path(), ignored);
    }

    std::string why;
    Outcome outcome = prefs->Connect(false, why);
    if (outcome == Outcome::Damaged) {
        prefs->Disconnect();
        if (MoveAside(file, why, "Prefs")) {
            outcome = prefs->Connect(false, why);
        }
    }
    if (outcome == Outcome::Ready) {
        prefs->persistent_ = true;
        return prefs;
    }

    prefs->Disconnect();
    spdlog::error("Prefs: could not use '{}' ({}); keeping preferences in memory, changes will not be saved",
                  PathText(file), why);
    if (prefs->Connect(true, why) != Outcome::Ready) {
        prefs->Disconnect();
        spdlog::error("Prefs: could not create an in-memory store either ({}); preferences are unavailable",
                      why);
    }
    return prefs;
}

Prefs::Outcome Prefs::Connect(bool inMemory, std::string& why) {
    if (!inMemory) {
        if (std::optional<std::string> reason = ForeignContent(file_)) {
            why = std::move(*reason);
            return Outcome::Damaged;
        }
    }
    const std::string target = inMemory ? ":memory:" : PathText(file_);
    const int openCode =
        sqlite3_open_v2(target.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (openCode != SQLITE_OK) {
        why = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(openCode);
        return IsContentError(openCode) ? Outcome::Damaged : Outcome::Unavailable;
    }
    const auto fail = [&](int code) {
        why = sqlite3_errmsg(db_);
        return IsContentError(code) ? Outcome::Damaged : Outcome::Unavailable;
    };

    if (!inMemory) {
        // Until the file is known to be ours, closing must not checkpoint a foreign log into it.
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        // The file stays shared, so the prefs command can read and edit it while the game runs; a writer
        // that finds it busy waits briefly instead of failing.
        sqlite3_busy_timeout(db_, 200);
        if (const Outcome outcome = Validate(why); outcome != Outcome::Ready) {
            return outcome;
        }
        sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

        // NORMAL skips the sync on each commit; in WAL mode a commit still survives the process dying.
        for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
            if (const int code = sqlite3_exec(db_, pragma, nullptr, nullptr, nullptr); code != SQLITE_OK) {
                return fail(code);
            }
        }
        if (sqlite3_db_readonly(db_, "main") == 1) {
            spdlog::warn("Prefs: '{}' is read-only; changes will not be saved", PathText(file_));
        }
    }

    const char* createTable =
        "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, value) "
        "WITHOUT ROWID";
    if (const int code = sqlite3_exec(db_, createTable, nullptr, nullptr, nullptr); code != SQLITE_OK) {
        return fail(code);
    }

    const std::array<std::pair<sqlite3_stmt**, const char*>, 5> statements{{
        {&set_, "INSERT OR REPLACE INTO prefs (key, kind, value) VALUES (?1, ?2, ?3)"},
        {&get_, "SELECT kind, value FROM prefs WHERE key = ?1"},
        {&has_, "SELECT 1 FROM prefs WHERE key = ?1"},
        {&delete_, "DELETE FROM prefs WHERE key = ?1"},
        {&deleteAll_, "DELETE FROM prefs"},
    }};
    for (const auto& [statement, sql] : statements) {
        if (const int code = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
            code != SQLITE_OK) {
            return fail(code);
        }
    }
    return Outcome::Ready;
}

// Reads the whole file once so damage shows now, where it can be handled, rather than mid-game. The check
// is cheap because a preference store is small.
Prefs::Outcome Prefs::Validate(std::string& why) {
    const auto query = [&](const char* sql, auto&& onRow) {
        sqlite3_stmt* statement = nullptr;
        int code = sqlite3_prepare_v2(db_, sql, -1, &statement, nullptr);
        while (code == SQLITE_OK || code == SQLITE_ROW) {
            code = sqlite3_step(statement);
            if (code == SQLITE_ROW && !onRow(statement)) {
                code = SQLITE_DONE;
            }
        }
        if (code != SQLITE_DONE) {
            why = sqlite3_errmsg(db_);
        }
        sqlite3_finalize(statement);
        return code;
    };
    const auto text = [](sqlite3_stmt* statement, int column) {
        const unsigned char* value = sqlite3_column_text(statement, column);
        return value != nullptr ? std::string(reinterpret_cast<const char*>(value)) : std::string();
    };

    std::string check;
    int code = query("PRAGMA quick_check(1)", [&](sqlite3_stmt* row) {
        check = text(row, 0);
        return false;
    });
    if (code != SQLITE_DONE) {
        return IsContentError(code) ? Outcome::Damaged : Outcome::Unavailable;
    }
    if (check != "ok") {
        why = "integrity check failed: " + check;
        return Outcome::Damaged;
    }

    // Anything besides our one table means the file is not ours, or was written by a layout this code
    // does not know; writing into it could damage data we do not understand.
    std::string unexpected;
    bool hasTable = false;
    code = query("SELECT type, name FROM sqlite_schema WHERE name NOT LIKE 'sqlite\\_%' ESCAPE '\\'",
                 [&](sqlite3_stmt* row) {
                     if (text(row, 0) == "table" && text(row, 1) == "prefs") {
                         hasTable = true;
                     } else {
                         unexpected = text(row, 0) + " '" + text(row, 1) + "'";
                     }
                     return unexpected.empty();
                 });
    if (code != SQLITE_DONE) {
        return IsContentError(code) ? Outcome::Damaged : Outcome::Unavailable;
    }
    if (!unexpected.empty()) {
        why = "unexpected " + unexpected + " in the database";
        return Outcome::Damaged;
    }
    if (!hasTable) {
        return Outcome::Ready;
    }

    std::string layout;
    code = query("SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", [&](sqlite3_stmt* row) {
        layout += (layout.empty() ? "" : ",") + text(row, 0) + (sqlite3_column_int(row, 1) != 0 ? "*" : "");
        return true;
    });
    if (code != SQLITE_DONE) {
        return IsContentError(code) ? Outcome::Damaged : Outcome::Unavailable;
    }
    if (layout != "key*,kind,value") {
        why = "table 'prefs' has columns (" + layout + "), expected (key*,kind,value)";
        return Outcome::Damaged;
    }
    return Outcome::Ready;
}

void Prefs::Disconnect() {
    for (sqlite3_stmt** statement : {&set_, &get_, &has_, &delete_, &deleteAll_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

void Prefs::Commit(std::string_view key, Kind kind) {
    ResetOnExit reset(set_);
    int code = BindText(set_, 1, key);
    if (code == SQLITE_OK) {
        code = sqlite3_bind_int(set_, 2, static_cast<int>(kind));
    }
    if (code == SQLITE_OK) {
        code = sqlite3_step(set_);
    }
    if (code != SQLITE_DONE) {
        spdlog::error("Prefs: could not write '{}' to '{}': {}", ShownKey(key), PathText(file_),
                      code == SQLITE_TOOBIG ? sqlite3_errstr(code) : sqlite3_errmsg(db_));
    }
}

void Prefs::SetInt(std::string_view key, int value) {
    if (set_ == nullptr) {
        spdlog::error("Prefs: could not write '{}': no store is open", ShownKey(key));
        return;
    }
    sqlite3_bind_int(set_, 3, value);
    Commit(key, Kind::Int);
}

void Prefs::SetFloat(std::string_view key, float value) {
    if (set_ == nullptr) {
        spdlog::error("Prefs: could not write '{}': no store is open", ShownKey(key));
        return;
    }
    sqlite3_bind_double(set_, 3, value);
    Commit(key, Kind::Float);
}

void Prefs::SetString(std::string_view key, std::string_view value) {
    if (set_ == nullptr) {
        spdlog::error("Prefs: could not write '{}': no store is open", ShownKey(key));
        return;
    }
    if (const int code = BindText(set_, 3, value); code != SQLITE_OK) {
        spdlog::error("Prefs: could not write '{}' to '{}': {}", ShownKey(key), PathText(file_),
                      sqlite3_errstr(code));
        return;
    }
    Commit(key, Kind::String);
}

// Leaves the statement on the key's row when it holds a value of the kind asked for; the caller copies the
// value out and resets it. Otherwise the statement is reset here and null returned.
sqlite3_stmt* Prefs::FindValue(std::string_view key, Kind kind) const {
    if (get_ == nullptr) {
        return nullptr;
    }
    int code = BindText(get_, 1, key);
    if (code == SQLITE_OK) {
        code = sqlite3_step(get_);
    }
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
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 1));
    return text != nullptr ? std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(row, 1)))
                           : std::string();
}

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
    if (code != SQLITE_DONE) {
        spdlog::error("Prefs: could not list '{}': {}", PathText(file_), sqlite3_errmsg(db_));
    }
    sqlite3_finalize(statement);
    return entries;
}

void Prefs::RunChange(sqlite3_stmt* statement, std::string_view key, std::string_view action) {
    if (statement == nullptr) {
        spdlog::error("Prefs: could not {} '{}': no store is open", action, ShownKey(key));
        return;
    }
    ResetOnExit reset(statement);
    int code = sqlite3_bind_parameter_count(statement) > 0 ? BindText(statement, 1, key) : SQLITE_OK;
    if (code == SQLITE_OK) {
        code = sqlite3_step(statement);
    }
    if (code != SQLITE_DONE) {
        spdlog::error("Prefs: could not {} '{}' in '{}': {}", action, ShownKey(key), PathText(file_),
                      sqlite3_errmsg(db_));
    }
}

void Prefs::DeleteKey(std::string_view key) {
    RunChange(delete_, key, "delete");
}

void Prefs::DeleteAll() {
    RunChange(deleteAll_, "*", "delete");
}

void Prefs::Save() {}

}  // namespace engine
