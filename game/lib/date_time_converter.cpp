/*
 * Parses date-time texts with a fixed fallback date and formats the time left until a moment, both
 * through DateTimeText.
 */
#include "game/lib/date_time_converter.h"

#include <fmt/format.h>

#include <chrono>

namespace game {

using namespace std::chrono;

DateTimeConverter::DateTime DateTimeConverter::ToDateTime(std::string_view time) {
    constexpr year_month_day kFallback{year{1999}, January, day{1}};
    return DateTimeText::Parse(time).value_or(local_days{kFallback});
}

std::string DateTimeConverter::ToCountDown(DateTime pointTime) {
    const seconds left = pointTime - DateTimeText::LocalNow();
    if (left <= seconds{0}) return {};
    // With exactly 24 hours left the remainder is zero and the text reads "00:00", unlike the
    // empty text of a finished countdown.
    const hh_mm_ss parts{left % days{1}};
    const auto minute = parts.minutes().count();
    const auto second = parts.seconds().count();
    if (parts.hours() < hours{1}) return fmt::format("{:02}:{:02}", minute, second);
    return fmt::format("{:02}:{:02}:{:02}", parts.hours().count(), minute, second);
}

}  // namespace game
