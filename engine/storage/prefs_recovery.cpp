#include "engine/storage/prefs_recovery.h"

#include <fmt/format.h>
#include <sqlite3.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "engine/storage/move_aside.h"

namespace engine {

namespace {

namespace fs = std::filesystem;

PrefsFileState StateOf(int code) {
    return IsContentError(code) ? PrefsFileState::Damaged : PrefsFileState::Unavailable;
}

// Reads the whole file once so damage shows now, where it can be handled, rather than mid-game. The check
// is cheap because a preference store is small.
PrefsFileState CheckPrefsFile(sqlite3* db, std::string& why) {
    const auto query = [&](const char* sql, auto&& onRow) {
        sqlite3_stmt* statement = nullptr;
        int code = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
        while (code == SQLITE_OK || code == SQLITE_ROW) {
            code = sqlite3_step(statement);
            if (code == SQLITE_ROW && !onRow(statement)) {
                code = SQLITE_DONE;
            }
        }
        if (code != SQLITE_DONE) {
            why = sqlite3_errmsg(db);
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
        return StateOf(code);
    }
    if (check != "ok") {
        why = "integrity check failed: " + check;
        return PrefsFileState::Damaged;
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
        return StateOf(code);
    }
    if (!unexpected.empty()) {
        why = "unexpected " + unexpected + " in the database";
        return PrefsFileState::Damaged;
    }
    if (!hasTable) {
        return PrefsFileState::Ready;
    }

    std::string layout;
    code = query("SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", [&](sqlite3_stmt* row) {
        // Appended in pieces: GCC 12 misreads one long concatenation as an overlapping copy.
        if (!layout.empty()) {
            layout += ',';
        }
        layout += text(row, 0);
        if (sqlite3_column_int(row, 1) != 0) {
            layout += '*';
        }
        return true;
    });
    if (code != SQLITE_DONE) {
        return StateOf(code);
    }
    if (layout != "key*,kind,value") {
        why = "table 'prefs' has columns (" + layout + "), expected (key*,kind,value)";
        return PrefsFileState::Damaged;
    }
    return PrefsFileState::Ready;
}

// SQLite's URIs take a path with '%', '?' and '#' escaped; escaping every byte outside a safe set keeps
// odd folder names readable too.
std::string FileUri(const std::filesystem::path& file, std::string_view query) {
    std::string uri = "file:";
    for (const char c : PathText(file)) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                           c == '/' || c == '.' || c == '-' || c == '_' || c == '~';
        uri += plain ? std::string(1, c) : fmt::format("%{:02X}", byte);
    }
    uri += '?';
    uri += query;
    return uri;
}

}  // namespace

PrefsFileState OpenPrefsFile(const std::filesystem::path& file, int pageLimit, sqlite3*& db,
                             std::string& why) {
    db = nullptr;
    if (std::optional<std::string> reason = ForeignContent(file)) {
        why = std::move(*reason);
        return PrefsFileState::Damaged;
    }
    // SQLite would open a read-only file for reading and make its lock files read-only like it, and those
    // would keep the file from being written after its owner allows it again.
    std::error_code error;
    if (fs::exists(file, error) && !std::fstream(file, std::ios::in | std::ios::out | std::ios::binary)) {
        why = "the file is read-only";
        return PrefsFileState::Unavailable;
    }
    sqlite3* opened = nullptr;
    const std::string target = PathText(file);
    const int openCode =
        sqlite3_open_v2(target.c_str(), &opened, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    const auto fail = [&](int code) {
        why = opened != nullptr ? sqlite3_errmsg(opened) : sqlite3_errstr(code);
        sqlite3_close_v2(opened);
        return StateOf(code);
    };
    if (openCode != SQLITE_OK) {
        return fail(openCode);
    }

    // Until the file is known to be ours, closing must not checkpoint a foreign log into it.
    sqlite3_db_config(opened, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // The file stays shared, so the prefs command can read and edit it while the game runs; a writer that
    // finds it busy waits briefly instead of failing.
    sqlite3_busy_timeout(opened, 200);
    if (const PrefsFileState state = CheckPrefsFile(opened, why); state != PrefsFileState::Ready) {
        sqlite3_close_v2(opened);
        return state;
    }
    sqlite3_db_config(opened, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
    if (sqlite3_db_readonly(opened, "main") == 1) {
        why = "the file is read-only";
        sqlite3_close_v2(opened);
        return PrefsFileState::Unavailable;
    }

    // NORMAL skips the sync on each commit; in WAL mode a commit still survives the process dying.
    for (const char* pragma : {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=NORMAL"}) {
        if (const int code = sqlite3_exec(opened, pragma, nullptr, nullptr, nullptr); code != SQLITE_OK) {
            return fail(code);
        }
    }
    if (pageLimit > 0) {
        LimitPages(opened, pageLimit);
    }
    db = opened;
    return PrefsFileState::Ready;
}

sqlite3* CopyIntoMemory(const std::filesystem::path& file, std::string& why) {
    // Without a log to replay, an immutable reading sees everything and makes no lock files, which a
    // read-only folder would refuse and a read-only file would make read-only too. With one, SQLite has to
    // read it through those files.
    std::error_code error;
    const std::uintmax_t logSize = fs::file_size(fs::path(file) += "-wal", error);
    const std::string uri = FileUri(file, !error && logSize > 0 ? "mode=ro" : "mode=ro&immutable=1");
    sqlite3* source = nullptr;
    int code = sqlite3_open_v2(uri.c_str(), &source, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
    if (code == SQLITE_OK) {
        sqlite3_busy_timeout(source, 200);
        code = CheckPrefsFile(source, why) == PrefsFileState::Ready ? SQLITE_OK : SQLITE_ERROR;
    } else {
        why = source != nullptr ? sqlite3_errmsg(source) : sqlite3_errstr(code);
    }
    sqlite3* memory = nullptr;
    if (code == SQLITE_OK &&
        sqlite3_open_v2(":memory:", &memory, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK &&
        CopyStore(source, memory, why)) {
        sqlite3_close_v2(source);
        return memory;
    }
    sqlite3_close_v2(memory);
    sqlite3_close_v2(source);
    return nullptr;
}

bool CopyStore(sqlite3* from, sqlite3* to, std::string& why) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (backup == nullptr) {
        why = sqlite3_errmsg(to);
        return false;
    }
    const int step = sqlite3_backup_step(backup, -1);
    const int finish = sqlite3_backup_finish(backup);
    if (step != SQLITE_DONE || finish != SQLITE_OK) {
        why = sqlite3_errstr(step != SQLITE_DONE ? step : finish);
        return false;
    }
    return true;
}

void LimitPages(sqlite3* db, int pages) {
    // SQLite's own largest page count stands for "no cap".
    constexpr int kNoCap = 1073741823;
    const std::string pragma = fmt::format("PRAGMA max_page_count={}", pages > 0 ? pages : kNoCap);
    sqlite3_exec(db, pragma.c_str(), nullptr, nullptr, nullptr);
}

}  // namespace engine
