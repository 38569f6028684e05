/*
 * Hands user properties and ML events to the one TrackerController, looked up again on each call;
 * with none to be found, Front logs an error and the call is dropped.
 */
#include "game/services/tracker.h"

#include <string>

namespace game {

TrackerController* Tracker::Front() {
    TrackerController* front = TrackerController::Instance();
    if (front == nullptr)
        engine::Debug::LogError("Tracker: no TrackerController in any loaded scene; event dropped");
    return front;
}

void Tracker::SetUserProperties(const USER_PROPERTIES& eventType) {
    if (TrackerController* front = Front()) front->SetUserProperties(eventType);
}

void Tracker::LogEventML(ML_EVENT_TYPE eventName) {
    std::string buffer;
    if (TrackerController* front = Front()) front->LogEventML(Analytics::ValueText(eventName, buffer));
}

}  // namespace game
