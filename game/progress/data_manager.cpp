#include "game/progress/data_manager.h"

#include <spdlog/spdlog.h>

#include <chrono>
#include <optional>
#include <string>

#include "game/progress/balance_tables.h"
#include "game/progress/date_time_text.h"
#include "game/services/tracker.h"
#include "platform/analytics/analytics_service.h"
#include "platform/core/services.h"

namespace game {

namespace {

// Content hands over tables that it checked already (falling back to the built-in files), so a fault here
// comes from texts set some other way, as tests and tools do.
template <class Row>
void LoadTable(std::string_view text, const std::string& source,
               std::string (*parse)(std::string_view, std::string_view, std::vector<Row>&),
               std::vector<Row>& into) {
    into.clear();
    const std::string fault = parse(text, source, into);
    if (!fault.empty()) spdlog::error("DataManager: {}; the table stays empty", fault);
}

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
    LoadTable(data_ListMultilier_Default, source_ListMultilier, &ParseMultiplierTable, dataMultiplier);
    LoadTable(data_ListCharacter_Default, source_ListCharacter, &ParseCharacterTable, dataCharacters);
    LoadTable(data_ListUpgrade_Default, source_ListUpgrade, &ParseUpgradeTable, dataUpgrades);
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
        database.session = SaturatingAdd(database.session, 1);
        if (OnSessionRecorded) OnSessionRecorded(database.session);
    }
}

}  // namespace game
