/*
 * Turns the fields of a record into name and text pairs and sends them as one analytics event.
 * LogEvent resets kept_, passes each field to Keep and ends with Send, which takes the first kept
 * text as the event's name and the rest as its parameters. Record events and user properties are
 * dropped until orvaneIsReady is set; ML events need only a service.
 */
#include "game/services/tracker_controller.h"

#include <vector>

#include "engine/core/debug.h"
#include "engine/core/engine.h"
#include "engine/core/game_object.h"
#include "platform/core/services.h"
#include "platform/device/device.h"

namespace game {

namespace {

platform::AnalyticsService* Service() {
    return platform::Services::analytics;
}

}  // namespace

TrackerController* TrackerController::Instance() {
    // The search below runs only while nothing is registered; its first match is stored, so later
    // calls end here.
    if (TrackerController* front = _instance.Get()) return front;
    if (!engine::Engine::HasCurrent()) return nullptr;
    std::vector<engine::GameObject*> found;
    engine::Engine::Current().FindObjects(
        [](engine::GameObject& object) { return object.GetComponent<TrackerController>() != nullptr; }, found,
        true);
    if (found.empty()) return nullptr;
    _instance = found.front()->GetComponent<TrackerController>();
    return _instance.Get();
}

void TrackerController::Awake() {
    // Instance() may have registered this very component before it woke, hence the second test;
    // only a different one makes this object the duplicate that goes.
    if (TrackerController* other = _instance.Get(); other != nullptr && other != this) {
        engine::Destroy(gameObject());
        return;
    }
    _instance = this;
    parameterName.clear();
    parameterValue.clear();
    if (platform::Services::device != nullptr && Service() != nullptr) {
        Service()->SetUserId(platform::Services::device->DeviceUniqueIdentifier());
    }
    engine::DontDestroyOnLoad(gameObject());
}

void TrackerController::Start() {
    if (_instance.Get() != this) return;
    if (Service() == nullptr) {
        engine::Debug::LogError("TrackerController: no analytics service; events are not recorded");
        return;
    }
    Service()->CheckDependencies(
        [self = engine::Ref<TrackerController>(this)](platform::DependencyStatus status) {
            // The answer may come after this component is gone, so the callback holds a Ref and
            // tests it first.
            if (!self) return;
            if (status == platform::DependencyStatus::kAvailable) {
                self->orvaneIsReady = true;
                return;
            }
            engine::Debug::LogError("Could not resolve all analytics dependencies: {}",
                                    platform::DependencyStatusName(status));
            engine::Debug::LogError("Analytics dependency check failed.");
        });
}

void TrackerController::OnDestroy() {
    // A duplicate on its way out must not clear the registration of the one that stays.
    if (_instance.Get() == this) _instance = nullptr;
}

// A field with no text, or with the text "NONE", takes up no slot. Entries from kept_ onwards are
// leftovers of a longer earlier event and must not be read.
void TrackerController::Keep(std::string_view name, std::optional<std::string_view> text) {
    if (!text || *text == _null) return;
    // Assigned into the strings kept from earlier events, so a warm event allocates nothing.
    if (kept_ == parameterName.size()) {
        parameterName.emplace_back(name);
        parameterValue.emplace_back(*text);
    } else {
        parameterName[kept_].assign(name);
        parameterValue[kept_].assign(*text);
    }
    ++kept_;
}

void TrackerController::Send() {
    if (kept_ == 0 || Service() == nullptr) return;
    parameters_.clear();
    // Slot 0 is the event's name, so three kept texts give one name and two parameters.
    for (std::size_t i = 1; i < kept_; ++i) {
        parameters_.push_back({parameterName[i], parameterValue[i], 0.0, false});
    }
    Service()->LogEvent(parameterValue[0], parameters_);
}

void TrackerController::SetUserProperties(const USER_PROPERTIES& eventType) {
    if (!orvaneIsReady || Service() == nullptr) return;
    std::string buffer;
    const std::string_view name = Analytics::ValueText(eventType.user_properties, buffer);
    Service()->SetUserProperty(name, eventType.value.value_or(""));
}

void TrackerController::LogEventML(std::string_view eventName) {
    if (Service() != nullptr) Service()->LogEvent(eventName);
}

}  // namespace game
