#pragma once

#include <string>
#include <string_view>

#include "game/progress/data_manager.h"
#include "game/services/analytics_records.h"
#include "game/services/tracker.h"

namespace game::ad_events {

using AdStatus = Analytics::Feature_AD_STATUS;

// A bare event through DataManager, which drops it until analytics is ready.
inline void SendPlain(std::string_view name) {
    if (DataManager* data = DataManager::Instance.Get()) data->LogEventOrvane(name);
}

// A bare event whose name ends in a run-time text such as a placement, kept exactly as given.
inline void SendPlain(std::string_view prefix, std::string_view suffix) {
    std::string name(prefix);
    name += suffix;
    SendPlain(name);
}

inline void SendAdStatus(AdStatus::ACTION_NAME action, std::string_view position,
                         AdStatus::STATUS_RESULT result, AdStatus::STATUS_INTERNET internet) {
    AdStatus status;
    status.action_name = action;
    status.status_Ad_position = std::string(position);
    status.status_result = result;
    status.status_internet = internet;
    Tracker::LogEvent(status);
}

}  // namespace game::ad_events
