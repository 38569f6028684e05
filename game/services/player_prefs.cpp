/*
 * Forwards preference calls to the store that was set. The calls that take a key first go through
 * `Require`, which logs when there is no store; they then return the caller's default, false or an
 * empty result, or do nothing.
 */
#include "game/services/player_prefs.h"

#include <spdlog/spdlog.h>

namespace game {

// Still returns null after logging, so callers must test the result. `action` is a verb that
// completes the message, as in "cannot read".
engine::Prefs* PlayerPrefs::Require(std::string_view action, std::string_view key) {
    if (store_ == nullptr) {
        spdlog::error("PlayerPrefs: cannot {} '{}': no preference store was set (PlayerPrefs::SetStore)",
                      action, key);
    }
    return store_;
}

bool PlayerPrefs::HasKey(std::string_view key) {
    engine::Prefs* store = Require("look up", key);
    return store != nullptr && store->HasKey(key);
}

std::optional<engine::PrefEntry> PlayerPrefs::Entry(std::string_view key) {
    engine::Prefs* store = Require("read", key);
    return store != nullptr ? store->Entry(key) : std::nullopt;
}

int PlayerPrefs::GetInt(std::string_view key, int defaultValue) {
    engine::Prefs* store = Require("read", key);
    return store != nullptr ? store->GetInt(key, defaultValue) : defaultValue;
}

void PlayerPrefs::SetInt(std::string_view key, int value) {
    if (engine::Prefs* store = Require("write", key)) store->SetInt(key, value);
}

float PlayerPrefs::GetFloat(std::string_view key, float defaultValue) {
    engine::Prefs* store = Require("read", key);
    return store != nullptr ? store->GetFloat(key, defaultValue) : defaultValue;
}

void PlayerPrefs::SetFloat(std::string_view key, float value) {
    if (engine::Prefs* store = Require("write", key)) store->SetFloat(key, value);
}

std::string PlayerPrefs::GetString(std::string_view key, std::string_view defaultValue) {
    engine::Prefs* store = Require("read", key);
    // The default arrives as a view, so it is copied into a string that the caller owns.
    return store != nullptr ? store->GetString(key, defaultValue) : std::string(defaultValue);
}

void PlayerPrefs::SetString(std::string_view key, std::string_view value) {
    if (engine::Prefs* store = Require("write", key)) store->SetString(key, value);
}

void PlayerPrefs::DeleteKey(std::string_view key) {
    if (engine::Prefs* store = Require("delete", key)) store->DeleteKey(key);
}

void PlayerPrefs::Save() {
    // A missing store is passed over without a log here; any write dropped for that reason has
    // already logged its own error.
    if (store_ != nullptr) store_->Save();
}

}  // namespace game
