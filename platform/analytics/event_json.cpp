#include "platform/analytics/event_json.h"

#include <nlohmann/json.hpp>

namespace platform::analytics {

std::string EventJsonLine(const StoredEvent& event) {
    // Ordered, so every line reads seq, time, name, params, user_id.
    nlohmann::ordered_json line;
    line["seq"] = event.seq;
    line["time"] = event.time;
    line["name"] = event.name;
    nlohmann::ordered_json parameters = nlohmann::ordered_json::array();
    for (const OwnedParameter& parameter : event.parameters) {
        nlohmann::ordered_json entry;
        entry["name"] = parameter.name;
        if (parameter.isNumber) {
            entry["value"] = parameter.number;
        } else {
            entry["value"] = parameter.text;
        }
        parameters.push_back(std::move(entry));
    }
    line["params"] = std::move(parameters);
    if (!event.userId.empty()) line["user_id"] = event.userId;
    // Replacing bad bytes instead of throwing: a name from game code must never stop an upload.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace platform::analytics
