#pragma once

#include <string>
#include <string_view>

namespace game {

namespace Analytics {

enum class USER_PROPERTIES_TYPE { unlock_level = 0, time_play = 1, status_remove_ads = 2 };

// The member's name, which is the property's name at the analytics service.
constexpr std::string_view ToString(USER_PROPERTIES_TYPE type) {
    switch (type) {
        case USER_PROPERTIES_TYPE::unlock_level:
            return "unlock_level";
        case USER_PROPERTIES_TYPE::time_play:
            return "time_play";
        case USER_PROPERTIES_TYPE::status_remove_ads:
            return "status_remove_ads";
    }
    return "NONE";
}

struct USER_PROPERTIES {
    USER_PROPERTIES_TYPE user_properties = USER_PROPERTIES_TYPE::unlock_level;
    std::string value;
};

}  // namespace Analytics

using Analytics::USER_PROPERTIES;
using Analytics::USER_PROPERTIES_TYPE;

}  // namespace game
