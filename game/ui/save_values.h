#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace game {

// The rate prompt's counters in the preference storage. A missing int or float key reads as 0.
class SaveValues {
public:
    static constexpr std::string_view kSessions = "NrOfSessions";
    static constexpr std::string_view kEvents = "NrOfEvents";
    static constexpr std::string_view kFirstShow = "FirstShow";
    static constexpr std::string_view kTimeSinceStart = "TimeSinceStart";
    static constexpr std::string_view kTimeSinceOpen = "TimeSinceOpen";

    static void IncreaseNumberOfSessions();
    static void IncreaseNumberOfCustomEvents();
    static int GetNumberOfSessions();
    static int GetNumberOfCustomEvents();
    // 0 or missing: never shown; 1: shown, ask again later; 2: never ask again.
    static int IsFirstShow();
    static void MarkAsSeen();
    static void NeverShowPopup();
    static void MarkAsUnseen();
    // Scaled play seconds of earlier stretches of play since the prompt was last shown.
    static float GetTimeFromStart();
    static void AddTimeFromStart(float seconds);
    // Hours since the moment under "TimeSinceOpen"; 0 when it is missing or cannot be read.
    static double GetTimeSinceOpen();
    // Stores now when "TimeSinceOpen" is missing (or cannot be read) or `reset` is set.
    static void SetOpenTime(bool reset);

    // A moment in the stored form: the decimal text of the 64-bit binary form of a local date-time, that
    // is 100 ns ticks since 0001-01-01 UTC with the local-kind flag in the top bit. The clock is the one
    // DateTimeText reads, so tests can set it.
    static std::string BinaryText(std::chrono::system_clock::time_point moment);
    // Empty for anything that is not such a text naming a real date-time.
    static std::optional<std::chrono::system_clock::time_point> ParseBinaryText(std::string_view text);
};

}  // namespace game
