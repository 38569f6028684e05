#pragma once

#include <filesystem>
#include <string>

struct sqlite3;

namespace engine {

// How far a preference file could be used. Damaged files are moved aside; an unavailable one (folder,
// permissions, a full disk, a lock) is left as it is, since nothing says its content is wrong.
enum class PrefsFileState { Ready, Damaged, Unavailable };

// Opens `file` for reading and writing and checks that it holds a preference store (or nothing yet), in
// write-ahead-log mode. A `pageLimit` above 0 caps the file at that many pages, as a full disk would.
// Sets `db` only when the result is Ready; otherwise `why` says what went wrong.
PrefsFileState OpenPrefsFile(const std::filesystem::path& file, int pageLimit, sqlite3*& db,
                             std::string& why);

// A store in memory holding what `file` holds, for a file that can be read but not written: the game shows
// the saved progress and keeps its changes until the file takes them. Null when the file cannot be read
// either; `why` then says why.
sqlite3* CopyIntoMemory(const std::filesystem::path& file, std::string& why);

// Replaces everything in `to` with the content of `from` in one transaction, so `to` never holds half of
// each.
bool CopyStore(sqlite3* from, sqlite3* to, std::string& why);

// Caps an open file at `pages` pages; 0 lifts the cap.
void LimitPages(sqlite3* db, int pages);

}  // namespace engine
