/*
 * Loads the player's record from the preferences, repairs or replaces it, and writes it back as
 * JSON. Reading fills a local record, clamps its counters, and copies any text that was not usable
 * as written to a backup key before a save can replace it. The start date is handled last and
 * yields dayActive. Play time is added on each pause, measured from lastTimePlay, while coin
 * changes stay in memory until the next save.
 */
#include "game/progress/database.h"

#include <fmt/format.h>
#include <fmt/ranges.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "engine/core/time.h"
#include "game/progress/date_time_text.h"
#include "game/services/player_prefs.h"
#include "game/services/tracker.h"

namespace game {

namespace {

// Pulls every counter of the record into 0..kCounterMax, with a line for each one that was outside, and
// returns their names: a negative or huge count in a save is an edit or damage, not progress.
std::vector<std::string> ClampCounters(GameData& record) {
    std::vector<std::string> clamped;
    const auto clamp = [&](const auto& field) {
        // Decided per field at compile time: only int members are clamped, while the bool and
        // string members compile to nothing.
        if constexpr (std::is_same_v<std::remove_cvref_t<decltype(record.*field.member)>, int>) {
            int& counter = record.*field.member;
            const int sane = std::clamp(counter, 0, kCounterMax);
            if (sane == counter) return;
            spdlog::warn("Database: '{}' in '{}' is {}, outside 0 to {}; using {}", field.name,
                         Database::kDatabaseKey, counter, kCounterMax, sane);
            counter = sane;
            clamped.emplace_back(field.name);
        }
    };
    // Runs over the Fields() list, so a new int member listed there is clamped with no change
    // here.
    std::apply([&](const auto&... field) { (clamp(field), ...); }, GameData::Fields());
    return clamped;
}

}  // namespace

void Database::Awake() {
    // The first component keeps the shared reference; a later one still reads a record of its own.
    if (!instance) instance = this;
    ReadData();
}

void Database::OnApplicationPause(bool pause) {
    if (!pause) return;
    const auto now = static_cast<float>(engine::Time::time());
    // Each pause drops its own fraction of a second; it is not carried over to the next one.
    const float seconds = std::clamp(now - lastTimePlay, 0.0f, static_cast<float>(kCounterMax));
    // With lastTimePlay at 10.0 and the clock at 75.6, the 65.6 seconds between them add 65. The
    // clamp above keeps the cast within int and turns a clock that went back into 0.
    database.timePlay = SaturatingAdd(database.timePlay, static_cast<int>(seconds));
    lastTimePlay = now;
    SaveData();
    Tracker::SetUserProperties(
        USER_PROPERTIES{USER_PROPERTIES_TYPE::time_play, std::to_string(database.timePlay)});
}

void Database::OnApplicationQuit() {
    SaveData();
}

void Database::SetCoin(int amout) {
    // Adds to the balance despite the name: 90 coins and an amount of 20 give 110.
    database.currentCoin = SaturatingAdd(database.currentCoin, amout);
}

void Database::SpendCoin(int amout) {
    // Widened before the minus, since negating the lowest int would overflow. Spending 50 out of
    // 30 leaves 0 and does not tell the caller that the balance was short.
    database.currentCoin = SaturatingAdd(database.currentCoin, -static_cast<long long>(amout));
}

void Database::SaveData() {
    PlayerPrefs::SetString(kDatabaseKey, engine::ToJson(database));
    // Stamped after the write on purpose: the stored record carries the time of the save before it.
    database.lastActiveTime = DateTimeText::LocalNowText();
}

void Database::ReadData() {
    bool read = false;
    if (const std::optional<engine::PrefEntry> stored = PlayerPrefs::Entry(kDatabaseKey)) {
        std::string why;
        if (stored->kind != engine::PrefKind::Text) {
            why = fmt::format("it is stored as {}, not text", PrefKindName(stored->kind));
        } else {
            // Parsed into a local record, so `database` takes it over only after a successful read
            // and the clamping.
            GameData record;
            const engine::JsonResult result =
                engine::FromJson(stored->value, record, kDatabaseKey, engine::JsonReading::Convert);
            if (result.Ok()) {
                std::vector<std::string> changed = result.convertedMembers;
                changed.insert(changed.end(), result.skippedMembers.begin(), result.skippedMembers.end());
                for (std::string& name : ClampCounters(record)) {
                    // A member can be both converted and clamped; the check keeps its name from
                    // appearing twice in the message.
                    if (std::find(changed.begin(), changed.end(), name) == changed.end())
                        changed.push_back(name);
                }
                if (!changed.empty()) {
                    // KeepUnreadable runs as an argument of this call, so removing the message
                    // would also remove the backup. It gets the text as stored, not the repaired
                    // record.
                    spdlog::error(
                        "Database: the saved progress under '{}' was not all readable as written ({}); kept "
                        "it as it was under '{}' and read what could be read",
                        kDatabaseKey, fmt::join(changed, ", "), KeepUnreadable(stored->value));
                }
                database = std::move(record);
                read = true;
            } else {
                why = fmt::format("reading stopped at byte {}", result.errorOffset);
            }
        }
        if (!read) {
            // This message makes the backup as well, and must come before the SaveData below,
            // which overwrites the same key.
            spdlog::error(
                "Database: the saved progress under '{}' cannot be read ({}); kept it under '{}' and started "
                "a new record",
                kDatabaseKey, why, KeepUnreadable(stored->value));
        }
    }
    if (read) {
        isFirstSession = false;
    } else {
        // Reached when nothing was stored and also when the stored entry could not be read, so
        // isFirstSession is true in both cases.
        database = GameData{};
        SaveData();
        isFirstSession = true;
    }
    SetStartDate();
}

void Database::SetStartDate() {
    if (!PlayerPrefs::HasKey(kDateInitializedKey)) {
        // The date is written only while the key is absent; on that first run dayActive keeps its
        // 0.
        PlayerPrefs::SetString(kDateInitializedKey, DateTimeText::LocalNowText());
        return;
    }
    const std::string text = PlayerPrefs::GetString(kDateInitializedKey);
    const std::optional<DateTimeText::CivilTime> first = DateTimeText::Parse(text);
    if (!first) {
        spdlog::warn(
            "Database: '{}' holds '{}', which is not a date-time (MM/dd/yyyy HH:mm:ss); dayActive stays 0",
            kDateInitializedKey, text);
        // The bad text is left in place, so the key still exists and the warning returns at the
        // next start.
        return;
    }
    // duration_cast drops the fraction toward zero, so 36 hours count as one day.
    dayActive = static_cast<int>(
        std::chrono::duration_cast<std::chrono::days>(DateTimeText::LocalNow() - *first).count());
}

std::string Database::KeepUnreadable(std::string_view text) {
    const std::string stamp = DateTimeText::Stamp(DateTimeText::LocalNow());
    std::string backup = fmt::format("{}{}", kUnreadablePrefix, stamp);
    // Two backups within one second would share a stamp; the second gets "-1", the next "-2", so
    // an earlier backup is not overwritten.
    for (int counter = 1; PlayerPrefs::HasKey(backup); ++counter) {
        backup = fmt::format("{}{}-{}", kUnreadablePrefix, stamp, counter);
    }
    PlayerPrefs::SetString(backup, text);
    return backup;
}

}  // namespace game
