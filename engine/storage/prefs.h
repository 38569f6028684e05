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
// A file that cannot be read as a store is moved aside (never deleted) and a fresh store started; if no
// file can be used at all, the store lives in memory so the game still runs.
// The file stays locked while the store is open: a second store on the same file (say, a second copy of
// the game) gets one in memory. Not thread-safe: the prepared statements are shared, so use a store from
// one thread at a time.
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
    // Writes are already committed when the setters return; kept so callers have a place to flush.
    void Save();

    // False when no file could be used and values only last until the store is closed.
    bool IsPersistent() const { return persistent_; }
    const std::filesystem::path& File() const { return file_; }

private:
    enum class Kind : int { Int = 1, Float = 2, String = 3 };
    // Whether a failure came from the file's content (then it is moved aside) or from its surroundings.
    enum class Outcome { Ready, Damaged, Unavailable };

    explicit Prefs(std::filesystem::path file);
    Outcome Connect(bool inMemory, std::string& why);
    Outcome Validate(std::string& why);
    void Disconnect();
    void Commit(std::string_view key, Kind kind);
    sqlite3_stmt* FindValue(std::string_view key, Kind kind) const;
    void RunChange(sqlite3_stmt* statement, std::string_view key, std::string_view action);

    std::filesystem::path file_;
    bool persistent_ = false;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* set_ = nullptr;
    sqlite3_stmt* get_ = nullptr;
    sqlite3_stmt* has_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace engine
