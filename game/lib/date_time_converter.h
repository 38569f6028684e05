#pragma once

#include <string>
#include <string_view>

#include "game/progress/date_time_text.h"

namespace game {

// Date-time texts of the shared library, on the same clock and text form as the saved data
// (DateTimeText), so tests can set the time.
class DateTimeConverter {
public:
    using DateTime = DateTimeText::CivilTime;

    // 1 January 1999, 00:00 for a text that cannot be read.
    static DateTime ToDateTime(std::string_view time);
    // The time left until pointTime as hh:mm:ss, or mm:ss under an hour; whole days are not shown, so 26.5
    // hours read 02:30:00. The empty text once pointTime has come.
    static std::string ToCountDown(DateTime pointTime);
};

}  // namespace game
