#pragma once

#include "engine/core/debug.h"
#include "game/services/analytics_records.h"
#include "game/services/tracker_controller.h"

namespace game {

// The entry points the rest of the game calls; each goes through the one TrackerController.
class Tracker {
public:
    template <class Record>
    static void LogEvent(const Record& eventType) {
        if (TrackerController* front = Front()) front->LogEvent(eventType);
    }
    static void SetUserProperties(const USER_PROPERTIES& eventType);
    static void LogEventML(ML_EVENT_TYPE eventName);

private:
    // Logs when the start-up scene provided none, which is a set-up fault rather than a player's.
    static TrackerController* Front();
};

}  // namespace game
