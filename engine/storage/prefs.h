#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

enum class PrefKind { Int, Float, Text };

// One stored value as text, for tools that show the store: ints in decimal, floats in the shortest form
// that reads back to the same float ("nan" for a NaN), texts exactly as stored.
struct PrefEntry {
    std::string key;
    PrefKind kind = PrefKind::Int;
    std::string value;
};

// "int", "float" or "text".
std::string_view PrefKindName(PrefKind kind);

// The game's preferences: ints, floats and texts by key, kept in one SQLite file. Every write commits at
// once to a write-ahead log, so a value survives a crash or kill of the game right after it was set.
// A file that cannot be read as a store is moved aside (never deleted) and a fresh store started. A file
// that can be read but not written (read-only file or folder, full disk) is copied into memory, so the
// saved values show and changes last the session: the failure is reported once, every later write tries
// the file again quietly and, once it takes the copy, says so. If no file can be used at all, the store
// lives in memory so the game still runs.
// The file stays shared while the store is open: a second store on the same file (the prefs command)
// sees its writes. While changes wait in memory, the copy that finally reaches the file replaces what
// others wrote meanwhile. Not thread-safe: the prepared statements are shared, so use a store from one
// thread at a time.
class Prefs {
public:
    // Never returns null; see IsPersistent() for whether values will outlive the session.
    static std::unique_ptr<Prefs> Open(const std::filesystem::path& file);
    ~Prefs();
    Prefs(const Prefs&) = delete;
    Prefs& operator=(const Prefs&) = delete;

    // A key holds one value: setting it with another kind replaces it, and reading it as another kind
    // gives the default.
    void SetInt(std::string_view key, int value);
    int GetInt(std::string_view key, int defaultValue = 0) const;
    void SetFloat(std::string_view key, float value);
    float GetFloat(std::string_view key, float defaultValue = 0.0f) const;
    void SetString(std::string_view key, std::string_view value);
    std::string GetString(std::string_view key, std::string_view defaultValue = "") const;

    bool HasKey(std::string_view key) const;
    // The key's value whatever its kind; empty when the key is not stored.
    std::optional<PrefEntry> Entry(std::string_view key) const;
    // Every stored value, sorted by the key's bytes.
    std::vector<PrefEntry> Entries() const;
    void DeleteKey(std::string_view key);
    void DeleteAll();
    // Writes are already committed when the setters return; while changes wait in memory, tries the file.
    void Save();

    // False when no file could be read and values only last until the store is closed.
    bool IsPersistent() const { return persistent_; }
    // False while changes wait in memory for a file that refused them.
    bool IsWritten() const { return persistent_ && !waiting_; }
    const std::filesystem::path& File() const { return file_; }

    // Caps the file at `pages` pages, as a full disk would, for tests of a full store; 0 lifts the cap.
    void LimitPages(int pages);

private:
    enum class Kind : int { Int = 1, Float = 2, String = 3 };

    explicit Prefs(std::filesystem::path file);
    // Makes `db` the store's connection: creates the table if needed and prepares the statements.
    bool Attach(sqlite3* db, std::string& why);
    void Detach();
    template <typename Bind>
    void Change(sqlite3_stmt* Prefs::*statement, std::string_view key, std::string_view action,
                const Bind& bind);
    // Moves the store to a copy in memory after the file refused a write; false if even that fails.
    bool KeepInMemory(std::string_view key, std::string_view why);
    void RetryFile();
    sqlite3_stmt* FindValue(std::string_view key, Kind kind) const;

    std::filesystem::path file_;
    bool persistent_ = false;
    // Changes are in memory and not yet in the file.
    bool waiting_ = false;
    int pageLimit_ = 0;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace engine
