#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// A path as UTF-8 text, for messages and for SQLite's open.
std::string PathText(const std::filesystem::path& path);

// Whether an SQLite result code says the file's bytes themselves are wrong. Locks, permissions or a full
// disk say nothing about the file, and moving a healthy store aside for them would hide what it holds.
bool IsContentError(int code);

// Why `file` is plainly not an SQLite database, checked before SQLite opens it: opening a file whose
// header is not SQLite's already rewrites its -shm, and an empty file next to a log makes SQLite delete
// that log. Empty when the file is missing, unreadable or looks like SQLite.
std::optional<std::string> ForeignContent(const std::filesystem::path& file);

// Renames a store that cannot be read, with its -wal/-shm/-journal companions, to
// "<file>.corrupt-<date>-<time>" (local time, a counter added if taken), so nothing is lost. Logs one
// error line prefixed with `owner` either way. Returns the new name only when nothing is left behind at
// the original path, since a stale log left there would be replayed into the fresh store.
std::optional<std::filesystem::path> MoveAside(const std::filesystem::path& file, std::string_view reason,
                                               std::string_view owner);

}  // namespace engine
