#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "game/services/analytics_records.h"
#include "platform/analytics/analytics_service.h"

namespace game {

// The front to the analytics service for the whole run of the app: turns an event record into an event
// by walking its fields in declaration order, sets user properties, and sends the bare ML events.
class TrackerController : public engine::Component {
public:
    // The one front, found among the loaded scene objects when none has registered yet.
    static TrackerController* Instance();

    bool enableLog = true;
    // The names of the fields of the record being sent.
    std::vector<std::string_view> propertyInfo;
    std::vector<std::string> parameterName;
    std::vector<std::string> parameterValue;
    std::string stringCache;
    // Set from the service's readiness check, which the service loop delivers on the main thread, and by
    // RemoteConfigControl; only ever goes from false to true.
    bool orvaneIsReady = false;
    std::string _null = "NONE";

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    template <class Record>
    void LogEvent(const Record& eventType);
    void SetUserProperties(const USER_PROPERTIES& eventType);
    void LogEventML(std::string_view eventName);

private:
    static inline engine::Ref<TrackerController> _instance;

    void Keep(std::string_view name, std::optional<std::string_view> text);
    void Send();

    std::size_t kept_ = 0;
    // The parameters handed to the service, borrowing the kept texts; reused like the two lists.
    std::vector<platform::EventParameter> parameters_;
};

template <class Record>
void TrackerController::LogEvent(const Record& eventType) {
    if (!orvaneIsReady) return;
    propertyInfo.clear();
    kept_ = 0;
    std::apply(
        [&](const auto&... field) {
            (propertyInfo.push_back(field.name), ...);
            (Keep(field.name, Analytics::ValueText(eventType.*(field.member), stringCache)), ...);
        },
        Record::Fields());
    Send();
}

}  // namespace game
