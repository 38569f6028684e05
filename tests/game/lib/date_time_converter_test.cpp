/*
 * Checks that saved date text becomes a local time, with a fixed date for text that cannot be
 * read, and that the time left until a moment becomes a short countdown. The fixture freezes the
 * clock, so a countdown depends only on the offset given.
 */
#include "game/lib/date_time_converter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace game::testing {
namespace {

using namespace std::chrono;
using namespace std::chrono_literals;

class DateTimeConverterTest : public ::testing::Test {
protected:
    // 2024-01-01 00:00:00 UTC.
    DateTimeConverterTest() {
        DateTimeText::SetClock([] { return system_clock::time_point{1704067200s}; });
    }
    ~DateTimeConverterTest() override { DateTimeText::SetClock({}); }

    static std::string CountDownIn(seconds ahead) {
        return DateTimeConverter::ToCountDown(DateTimeText::LocalNow() + ahead);
    }
};

TEST_F(DateTimeConverterTest, ReadsTheSavedFormAndFallsBackTo1999) {
    const auto fallback = local_days{year{1999} / January / 1};
    EXPECT_EQ(DateTimeConverter::ToDateTime("03/03/2024 14:05:09"),
              local_days{year{2024} / March / 3} + 14h + 5min + 9s);
    // 30 February and hour 24 have the right form but name no real time; they must not roll over
    // into the next day.
    for (const char* unreadable : {"", "tomorrow", "02/30/2024 00:00:00", "03/03/2024 24:00:00"}) {
        SCOPED_TRACE(unreadable);
        EXPECT_EQ(DateTimeConverter::ToDateTime(unreadable), fallback);
    }
}

TEST_F(DateTimeConverterTest, CountDownTextsAcrossTwentySixAndAHalfHours) {
    struct Case {
        seconds ahead;
        const char* text;
    };
    // Hours appear only when some are left after dropping days: 26h 30min loses 24h and gives
    // "02:30:00". A moment now or past gives an empty text, unlike exactly one day ahead.
    const Case cases[] = {
        {-1h, ""},
        {0s, ""},
        {1s, "00:01"},
        {5min + 9s, "05:09"},
        {45min, "45:00"},
        {59min + 59s, "59:59"},
        {1h, "01:00:00"},
        {2h + 5min + 9s, "02:05:09"},
        {3h, "03:00:00"},
        {23h + 59min + 59s, "23:59:59"},
        // Whole days are dropped: a day ahead reads like no hours left.
        {24h, "00:00"},
        {24h + 2h + 5min + 9s, "02:05:09"},
        {26h + 30min, "02:30:00"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.ahead.count());
        EXPECT_EQ(CountDownIn(each.ahead), each.text);
    }
}

}  // namespace
}  // namespace game::testing
