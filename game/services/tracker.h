#pragma once

#include <array>
#include <optional>
#include <string>

#include "game/services/user_properties.h"

namespace game {

// The game's static front to analytics. So far it carries the user properties: each is logged and its
// last value kept, so the play time sent on pause can be seen before the analytics service is wired in.
class Tracker {
public:
    static void SetUserProperties(const USER_PROPERTIES& eventType);

    // The value last set for the property in this run of the app, if any.
    static std::optional<std::string> LastUserProperty(USER_PROPERTIES_TYPE type);
    // A new run of the app (a test's fresh engine) starts with no property set.
    static void ResetForNewRun();

private:
    static constexpr std::size_t kPropertyCount = 3;
    static inline std::array<std::optional<std::string>, kPropertyCount> lastUserProperties_{};
};

}  // namespace game
