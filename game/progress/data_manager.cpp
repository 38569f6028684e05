#include "game/progress/data_manager.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <optional>
#include <string>

#include "game/progress/date_time_text.h"
#include "game/services/tracker.h"
#include "platform/analytics/analytics_service.h"
#include "platform/core/services.h"

namespace game {

namespace {

// Reads one table; on failure the list stays empty, since half a table would shift every row after the gap.
template <class List, class Row>
void LoadTable(const std::string& text, std::string_view source, std::vector<Row> List::*rows,
               std::vector<Row>& into) {
    List list;
    const engine::JsonResult result = engine::FromJson(text, list, source);
    into.clear();
    if (!result.Ok()) {
        spdlog::error("DataManager: {} could not be read; the table stays empty", source);
        return;
    }
    if (!result.skippedMembers.empty()) {
        spdlog::error("DataManager: {} has {} value(s) of the wrong type (first: {}); the table stays empty",
                      source, result.skippedMembers.size(), result.skippedMembers.front());
        return;
    }
    into = std::move(list.*rows);
}

// The skin and platform look-ups take the highest row a number of years reaches, so rows must rise.
template <class Row>
void CheckTimesRise(const std::vector<Row>& rows, std::string_view source) {
    for (std::size_t i = 1; i < rows.size(); ++i) {
        if (!(rows[i].time > rows[i - 1].time)) {
            spdlog::error(
                "DataManager: {} row {} has time {} after {} in row {}; times must rise, so the "
                "look-up by years skips rows",
                source, i, rows[i].time, rows[i - 1].time, i - 1);
        }
    }
}

template <class Row>
void CheckNotEmpty(const std::vector<Row>& rows, std::string_view source) {
    if (rows.empty()) spdlog::error("DataManager: {} has no rows; at least one is needed", source);
}

constexpr std::string_view kMultiplierSource = "data_ListMultilier_Default (ListDataMultiplier)";
constexpr std::string_view kCharacterSource = "data_ListCharacter_Default (ListDataCharacter)";
constexpr std::string_view kUpgradeSource = "data_ListUpgrade_Default (ListDataUpgrade)";

}  // namespace

void DataManager::Start() {
    Instance = this;
    LoadData();
    StartCoroutine(RecordSession());
}

void DataManager::OnApplicationPause(bool pause) {
    if (!pause) StartCoroutine(RecordSession());
    SendTimePlay();
}

void DataManager::LoadData() {
    LoadTable(data_ListMultilier_Default, kMultiplierSource, &ListDataMultiplier::dataMultipliers,
              dataMultiplier);
    LoadTable(data_ListCharacter_Default, kCharacterSource, &ListDataCharacter::dataCharacters,
              dataCharacters);
    LoadTable(data_ListUpgrade_Default, kUpgradeSource, &ListDataUpgrade::dataUpgrades, dataUpgrades);

    CheckNotEmpty(dataMultiplier, kMultiplierSource);
    CheckNotEmpty(dataCharacters, kCharacterSource);
    CheckNotEmpty(dataUpgrades, kUpgradeSource);
    CheckTimesRise(dataMultiplier, kMultiplierSource);
    CheckTimesRise(dataCharacters, kCharacterSource);
}

void DataManager::LogEventOrvane(std::string_view log) {
    if (orvaneIsReady && platform::Services::analytics != nullptr)
        platform::Services::analytics->LogEvent(log);
}

void DataManager::SendTimePlay() const {
    Tracker::SetUserProperties(
        USER_PROPERTIES{USER_PROPERTIES_TYPE::time_play, std::to_string(database.timePlay)});
}

engine::Routine DataManager::RecordSession() {
    isSessionRecorded = false;
    bool timeOutFromPreviousSession = true;
    // The saved text is a local reading, compared with the UTC clock as the session rule asks.
    if (const std::optional<DateTimeText::CivilTime> last = DateTimeText::Parse(database.lastActiveTime)) {
        const auto away = std::chrono::duration<double>(DateTimeText::UtcNow() - *last).count();
        if (away < static_cast<double>(duration)) timeOutFromPreviousSession = false;
    }
    co_await engine::WaitForSecondsRealtime{minEngageDuration};
    if (timeOutFromPreviousSession) {
        isSessionRecorded = true;
        ++database.session;
        if (OnSessionRecorded) OnSessionRecorded(database.session);
    }
}

}  // namespace game
