#include "game/services/tracker.h"

#include <spdlog/spdlog.h>

namespace game {

namespace {

std::optional<std::size_t> SlotOf(USER_PROPERTIES_TYPE type, std::size_t count) {
    const auto slot = static_cast<std::size_t>(type);
    return slot < count ? std::optional<std::size_t>(slot) : std::nullopt;
}

}  // namespace

void Tracker::SetUserProperties(const USER_PROPERTIES& eventType) {
    const std::optional<std::size_t> slot = SlotOf(eventType.user_properties, kPropertyCount);
    if (!slot) {
        spdlog::error("Tracker: SetUserProperties got an unknown user property number {}",
                      static_cast<int>(eventType.user_properties));
        return;
    }
    spdlog::debug("Tracker: user property {} = {}", Analytics::ToString(eventType.user_properties),
                  eventType.value);
    lastUserProperties_[*slot] = eventType.value;
}

std::optional<std::string> Tracker::LastUserProperty(USER_PROPERTIES_TYPE type) {
    const std::optional<std::size_t> slot = SlotOf(type, kPropertyCount);
    return slot ? lastUserProperties_[*slot] : std::nullopt;
}

void Tracker::ResetForNewRun() {
    lastUserProperties_.fill(std::nullopt);
}

}  // namespace game
