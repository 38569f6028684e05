#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// Date-time texts of the saved data ("DATE_INITIALIZED", lastActiveTime) in the invariant form
// "MM/dd/yyyy HH:mm:ss". Writer and reader live here together so they cannot drift apart.
//
// A text holds a wall-clock reading without a zone, so it is read back as a civil time
// (std::chrono::local_seconds) and compared with civil readings of the clock: the local one for day
// counting, the UTC one for the session check, which therefore sees a local time ahead of UTC as lying in
// the future.
class DateTimeText {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;
    using CivilTime = std::chrono::local_seconds;

    // Tests set a clock of their own; an empty one goes back to the system clock.
    static void SetClock(Clock clock) { clock_ = std::move(clock); }
    static std::chrono::system_clock::time_point Now();
    // The current reading of the local wall clock, and of a wall clock on UTC.
    static CivilTime LocalNow();
    static CivilTime UtcNow();

    static std::string Format(CivilTime time);
    // Exactly the written form, two-digit fields and a four-digit year, with a real calendar date;
    // anything else (the empty text of a new record included) gives nothing.
    static std::optional<CivilTime> Parse(std::string_view text);
    // The compact form yyyyMMdd-HHmmss, for names such as backup keys.
    static std::string Stamp(CivilTime time);
    static std::string LocalNowText() { return Format(LocalNow()); }

private:
    static inline Clock clock_;
};

}  // namespace game
