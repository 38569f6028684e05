#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/storage/prefs.h"

namespace game {

// The game's one way to the preference storage. The app hands it the store it opened, and tests a store
// of their own; the store stays owned by whoever set it. Without a store, reads give their defaults and
// writes are dropped, each with a logged error, so a missing set-up shows at once instead of losing saves
// quietly.
class PlayerPrefs {
public:
    static void SetStore(engine::Prefs* store) { store_ = store; }
    static engine::Prefs* Store() { return store_; }

    static bool HasKey(std::string_view key);
    // The stored value as text whatever its kind; empty when the key is not stored.
    static std::optional<engine::PrefEntry> Entry(std::string_view key);
    static int GetInt(std::string_view key, int defaultValue = 0);
    static void SetInt(std::string_view key, int value);
    static float GetFloat(std::string_view key, float defaultValue = 0.0f);
    static void SetFloat(std::string_view key, float value);
    static std::string GetString(std::string_view key, std::string_view defaultValue = "");
    static void SetString(std::string_view key, std::string_view value);
    static void DeleteKey(std::string_view key);
    static void Save();

private:
    static engine::Prefs* Require(std::string_view action, std::string_view key);

    static inline engine::Prefs* store_ = nullptr;
};

}  // namespace game
