/*
 * Turns clock readings into civil times and civil times into fixed-width text and back. A reading
 * goes from Now through Split, which picks local time or UTC, to FromTm, which drops the zone.
 * Format and Parse must agree on every position in the text. The clock is shared by the whole
 * program, so replacing it shifts both the local and the UTC reading.
 */
#include "game/progress/date_time_text.h"

#include <fmt/format.h>

#include <ctime>

namespace game {

namespace {

using namespace std::chrono;

// std::tm counts years from 1900 and months from 0, so tm_year 124 with tm_mon 0 is January 2024.
DateTimeText::CivilTime FromTm(const std::tm& fields) {
    const year_month_day date{year{fields.tm_year + 1900}, month{static_cast<unsigned>(fields.tm_mon + 1)},
                              day{static_cast<unsigned>(fields.tm_mday)}};
    return local_days{date} + hours{fields.tm_hour} + minutes{fields.tm_min} + seconds{fields.tm_sec};
}

std::tm Split(system_clock::time_point now, bool local) {
    const std::time_t whole = system_clock::to_time_t(now);
    std::tm fields{};
    if (local) {
        // The _r forms fill the caller's struct instead of a static buffer shared between calls.
        localtime_r(&whole, &fields);
    } else {
        gmtime_r(&whole, &fields);
    }
    return fields;
}

// Reads `count` digits at `at` into `value`; false when any is not a digit.
bool Digits(std::string_view text, std::size_t at, std::size_t count, int& value) {
    // Does not check the length of `text`; Parse does so before calling. For "29" the value goes
    // 0, 2, 29.
    value = 0;
    for (std::size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

system_clock::time_point DateTimeText::Now() {
    return clock_ ? clock_() : system_clock::now();
}

DateTimeText::CivilTime DateTimeText::LocalNow() {
    return FromTm(Split(Now(), true));
}

DateTimeText::CivilTime DateTimeText::UtcNow() {
    return FromTm(Split(Now(), false));
}

std::string DateTimeText::Format(CivilTime time) {
    // floor, not a cast toward zero, so one second before 1970 falls on December 31 with 23:59:59
    // left over.
    const local_days dayStart = floor<days>(time);
    const year_month_day date{dayStart};
    const hh_mm_ss clock{time - dayStart};
    return fmt::format("{:02}/{:02}/{:04} {:02}:{:02}:{:02}", static_cast<unsigned>(date.month()),
                       static_cast<unsigned>(date.day()), static_cast<int>(date.year()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count());
}

std::string DateTimeText::Stamp(CivilTime time) {
    const local_days dayStart = floor<days>(time);
    const year_month_day date{dayStart};
    const hh_mm_ss clock{time - dayStart};
    // Year first and zero-padded, so stamps with four-digit years sort by time when sorted as
    // text.
    return fmt::format("{:04}{:02}{:02}-{:02}{:02}{:02}", static_cast<int>(date.year()),
                       static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                       clock.hours().count(), clock.minutes().count(), clock.seconds().count());
}

std::optional<DateTimeText::CivilTime> DateTimeText::Parse(std::string_view text) {
    // MM/dd/yyyy HH:mm:ss
    constexpr std::size_t kLength = 19;
    // The length is tested first, and the short-circuit keeps the index tests from reading past a
    // shorter text.
    if (text.size() != kLength || text[2] != '/' || text[5] != '/' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':') {
        return std::nullopt;
    }
    int monthValue = 0, dayValue = 0, yearValue = 0, hour = 0, minute = 0, second = 0;
    if (!Digits(text, 0, 2, monthValue) || !Digits(text, 3, 2, dayValue) || !Digits(text, 6, 4, yearValue) ||
        !Digits(text, 11, 2, hour) || !Digits(text, 14, 2, minute) || !Digits(text, 17, 2, second)) {
        return std::nullopt;
    }
    const year_month_day date{year{yearValue}, month{static_cast<unsigned>(monthValue)},
                              day{static_cast<unsigned>(dayValue)}};
    // Impossible dates such as 02/30 can be built but fail ok(), so this test must precede the
    // conversion to days. A leap second, 23:59:60, is refused too.
    if (!date.ok() || hour > 23 || minute > 59 || second > 59) return std::nullopt;
    return local_days{date} + hours{hour} + minutes{minute} + seconds{second};
}

}  // namespace game
