#include "game/progress/database.h"

#include <fmt/format.h>
#include <spdlog/spdlog.h>

#include <chrono>
#include <optional>
#include <string>

#include "engine/core/time.h"
#include "game/progress/date_time_text.h"
#include "game/services/player_prefs.h"
#include "game/services/tracker.h"

namespace game {

void Database::Awake() {
    if (!instance) instance = this;
    ReadData();
}

void Database::OnApplicationPause(bool pause) {
    if (!pause) return;
    const auto now = static_cast<float>(engine::Time::time());
    // Each pause drops its own fraction of a second; it is not carried over to the next one.
    database.timePlay += static_cast<int>(now - lastTimePlay);
    lastTimePlay = now;
    SaveData();
    Tracker::SetUserProperties(
        USER_PROPERTIES{USER_PROPERTIES_TYPE::time_play, std::to_string(database.timePlay)});
}

void Database::OnApplicationQuit() {
    SaveData();
}

void Database::SetCoin(int amout) {
    database.currentCoin += amout;
}

void Database::SpendCoin(int amout) {
    database.currentCoin -= amout;
    if (database.currentCoin < 0) database.currentCoin = 0;
}

void Database::SaveData() {
    PlayerPrefs::SetString(kDatabaseKey, engine::ToJson(database));
    // Stamped after the write on purpose: the stored record carries the time of the save before it.
    database.lastActiveTime = DateTimeText::LocalNowText();
}

void Database::ReadData() {
    bool read = false;
    if (const std::optional<engine::PrefEntry> stored = PlayerPrefs::Entry(kDatabaseKey)) {
        if (stored->kind != engine::PrefKind::Text) {
            KeepUnreadable(stored->value,
                           fmt::format("it is stored as {}, not text", PrefKindName(stored->kind)));
        } else {
            GameData record;
            const engine::JsonResult result = engine::FromJson(stored->value, record, kDatabaseKey);
            if (result.Ok()) {
                database = std::move(record);
                read = true;
            } else {
                KeepUnreadable(stored->value, fmt::format("reading stopped at byte {}", result.errorOffset));
            }
        }
    }
    if (read) {
        isFirstSession = false;
    } else {
        database = GameData{};
        SaveData();
        isFirstSession = true;
    }
    SetStartDate();
}

void Database::SetStartDate() {
    if (!PlayerPrefs::HasKey(kDateInitializedKey)) {
        PlayerPrefs::SetString(kDateInitializedKey, DateTimeText::LocalNowText());
        return;
    }
    const std::string text = PlayerPrefs::GetString(kDateInitializedKey);
    const std::optional<DateTimeText::CivilTime> first = DateTimeText::Parse(text);
    if (!first) {
        spdlog::warn(
            "Database: '{}' holds '{}', which is not a date-time (MM/dd/yyyy HH:mm:ss); dayActive stays 0",
            kDateInitializedKey, text);
        return;
    }
    // duration_cast drops the fraction toward zero, so 36 hours count as one day.
    dayActive = static_cast<int>(
        std::chrono::duration_cast<std::chrono::days>(DateTimeText::LocalNow() - *first).count());
}

void Database::KeepUnreadable(std::string_view text, std::string_view why) {
    const std::string stamp = DateTimeText::Stamp(DateTimeText::LocalNow());
    std::string backup = fmt::format("{}{}", kUnreadablePrefix, stamp);
    for (int counter = 1; PlayerPrefs::HasKey(backup); ++counter) {
        backup = fmt::format("{}{}-{}", kUnreadablePrefix, stamp, counter);
    }
    PlayerPrefs::SetString(backup, text);
    spdlog::error(
        "Database: the saved progress under '{}' cannot be read ({}); kept it under '{}' and started a "
        "new record",
        kDatabaseKey, why, backup);
}

}  // namespace game
