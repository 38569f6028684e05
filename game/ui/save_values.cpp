/*
 * Keeps the rate prompt's counters and times as PlayerPrefs entries and converts moments to and
 * from their stored text. The class holds no state of its own: each call reads or writes the
 * preferences directly. Counters and play time grow until MarkAsSeen starts them afresh.
 * SetOpenTime and GetTimeSinceOpen both judge the stored moment with ParseBinaryText, so they
 * agree on what is readable.
 */
#include "game/ui/save_values.h"

#include <charconv>
#include <ctime>

#include "engine/core/debug.h"
#include "game/progress/date_time_text.h"
#include "game/services/player_prefs.h"

namespace game {

namespace {

using std::chrono::system_clock;
using Ticks = std::chrono::duration<int64_t, std::ratio<1, 10'000'000>>;

// Ticks of 1970-01-01 counted from 0001-01-01, and the largest tick count of a date-time (year 9999).
constexpr int64_t kUnixEpochTicks = 621'355'968'000'000'000;
constexpr int64_t kMaxTicks = 3'155'378'975'999'999'999;
// The low 62 bits hold the ticks and the top two the kind. kMaxTicks, about 3.16e18, is below
// 2^62, about 4.61e18, so a valid tick count never reaches the flags.
constexpr uint64_t kTicksMask = 0x3FFF'FFFF'FFFF'FFFFull;
constexpr uint64_t kLocalFlag = 0x8000'0000'0000'0000ull;
constexpr uint64_t kUtcFlag = 0x4000'0000'0000'0000ull;

system_clock::time_point FromTicks(int64_t utcTicks) {
    return system_clock::time_point(
        std::chrono::duration_cast<system_clock::duration>(Ticks(utcTicks - kUnixEpochTicks)));
}

// The local clock's offset from UTC now, for a stored time without a kind (a civil local reading).
int64_t LocalOffsetTicks() {
    const std::time_t whole = system_clock::to_time_t(DateTimeText::Now());
    std::tm fields{};
    localtime_r(&whole, &fields);
    // tm_gmtoff is in seconds east of UTC: two hours ahead is 7200, which gives 72,000,000,000
    // ticks.
    return static_cast<int64_t>(fields.tm_gmtoff) * 10'000'000;
}

}  // namespace

void SaveValues::IncreaseNumberOfSessions() {
    PlayerPrefs::SetInt(kSessions, GetNumberOfSessions() + 1);
}

void SaveValues::IncreaseNumberOfCustomEvents() {
    const int events = GetNumberOfCustomEvents() + 1;
    PlayerPrefs::SetInt(kEvents, events);
    engine::Debug::LogDebug("totalEvent {}", events);
}

int SaveValues::GetNumberOfSessions() {
    return PlayerPrefs::GetInt(kSessions, 0);
}

int SaveValues::GetNumberOfCustomEvents() {
    return PlayerPrefs::GetInt(kEvents, 0);
}

int SaveValues::IsFirstShow() {
    return PlayerPrefs::GetInt(kFirstShow, 0);
}

// Restarts every condition from this showing. It writes 1 over any stored state, even 2, so a
// "never ask" choice holds only if NeverShowPopup runs after it.
void SaveValues::MarkAsSeen() {
    PlayerPrefs::SetInt(kFirstShow, 1);
    PlayerPrefs::SetInt(kEvents, 0);
    PlayerPrefs::SetInt(kSessions, 0);
    PlayerPrefs::SetFloat(kTimeSinceStart, 0.0f);
    PlayerPrefs::SetString(kTimeSinceOpen, BinaryText(DateTimeText::Now()));
}

void SaveValues::NeverShowPopup() {
    PlayerPrefs::SetInt(kFirstShow, 2);
}

void SaveValues::MarkAsUnseen() {
    PlayerPrefs::SetInt(kFirstShow, 0);
}

float SaveValues::GetTimeFromStart() {
    return PlayerPrefs::GetFloat(kTimeSinceStart, 0.0f);
}

// Adds to the stored total, so the caller must pass only play time not yet added; passing the same
// stretch twice counts it twice.
void SaveValues::AddTimeFromStart(float seconds) {
    PlayerPrefs::SetFloat(kTimeSinceStart, GetTimeFromStart() + seconds);
}

double SaveValues::GetTimeSinceOpen() {
    const auto entry = PlayerPrefs::Entry(kTimeSinceOpen);
    if (!entry) return 0.0;
    // Only a text holds the 64-bit form; a number stored under the key by hand is not a moment.
    const auto opened = entry->kind == engine::PrefKind::Text ? ParseBinaryText(entry->value) : std::nullopt;
    if (!opened) {
        engine::Debug::LogWarning("SaveValues: \"{}\" holds \"{}\", not a stored moment; counted as missing",
                                  kTimeSinceOpen, entry->value);
        return 0.0;
    }
    // The ratio makes the unit one hour, with fractions: 90 minutes give 1.5. A stored moment
    // later than the clock's reading gives a negative result.
    return std::chrono::duration<double, std::ratio<3600>>(DateTimeText::Now() - *opened).count();
}

void SaveValues::SetOpenTime(bool reset) {
    const auto entry = PlayerPrefs::Entry(kTimeSinceOpen);
    const bool readable =
        entry && entry->kind == engine::PrefKind::Text && ParseBinaryText(entry->value).has_value();
    // An unreadable entry is replaced even without `reset`; otherwise GetTimeSinceOpen would go on
    // returning 0. A readable one is kept, so its age grows from one call to the next.
    if (reset || !readable) PlayerPrefs::SetString(kTimeSinceOpen, BinaryText(DateTimeText::Now()));
}

std::string SaveValues::BinaryText(system_clock::time_point moment) {
    const int64_t utcTicks =
        std::chrono::duration_cast<Ticks>(moment.time_since_epoch()).count() + kUnixEpochTicks;
    // The flag is the sign bit, so the text is a negative number: 1970-01-01 UTC becomes
    // "-8602016068854775808".
    return std::to_string(static_cast<int64_t>(static_cast<uint64_t>(utcTicks) | kLocalFlag));
}

std::optional<system_clock::time_point> SaveValues::ParseBinaryText(std::string_view text) {
    int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The whole text must be one number: from_chars takes a leading minus, but "12x" stops before
    // the end, and a value too large for 64 bits sets `error`.
    if (text.empty() || error != std::errc() || stop != end) return std::nullopt;
    const auto bits = static_cast<uint64_t>(value);
    const auto ticks = static_cast<int64_t>(bits & kTicksMask);
    // The mask still lets through counts up to 2^62 - 1, well past year 9999, so the limit needs
    // its own test.
    if (ticks > kMaxTicks) return std::nullopt;
    // The local kind holds UTC ticks already, as does the UTC kind; a time without a kind is a local reading.
    if ((bits & (kLocalFlag | kUtcFlag)) != 0) return FromTicks(ticks);
    // A reading of 12:00 on a clock two hours ahead of UTC becomes 10:00 UTC.
    return FromTicks(ticks - LocalOffsetTicks());
}

}  // namespace game
