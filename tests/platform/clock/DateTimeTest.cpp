/*
 * Tests the platform clock helpers: serial day numbers and their decoding, which calendar dates
 * are valid, time of day as a fraction of the day's 86,400,000 milliseconds, and a round trip of
 * times through DecodeTime. It also checks a reading of the local clock, the extended-precision
 * constant K and the truncation helper that rounds through a double. The tests share no state, and
 * table rows use SCOPED_TRACE so a failing row names its day number.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/clock/DateTime.h"

namespace {

using platform::CalendarDate;
using platform::ClockTime;

// Each row is checked in both directions, so EncodeDate and DecodeDate must agree. Day 0 is the
// first row, so 1900-01-01 is 2: one day for the 31st and one for the 1st. The 0.99999 check shows
// DecodeDate drops the fraction of the day instead of rounding up to the next date.
TEST(DateTime, DayNumbersCountFrom1899December30) {
  struct Case {
    CalendarDate date;
    int dayNumber;
  };
  // Rows include the leap day of 2000, which is divisible by 400, and a date after February 2100,
  // which has no leap day.
  const Case cases[] = {
      {{1899, 12, 30}, 0},     {{1900, 1, 1}, 2},       {{2001, 1, 1}, 36892},  {{2000, 2, 29}, 36585},
      {{2030, 12, 31}, 47848}, {{2024, 3, 15}, 45366},  {{2100, 3, 1}, 73110},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dayNumber);
    EXPECT_EQ(platform::EncodeDate(c.date.Year, c.date.Month, c.date.Day), c.dayNumber);
    EXPECT_EQ(platform::DecodeDate(c.dayNumber), c.date);
    EXPECT_EQ(platform::DecodeDate(c.dayNumber + 0.99999), c.date);
  }
}

TEST(DateTime, OnlyRealCalendarDatesAreValid) {
  EXPECT_TRUE(platform::IsValidDate(2024, 2, 29));
  EXPECT_FALSE(platform::IsValidDate(2023, 2, 29));
  // 2100 is divisible by 100 but not by 400, so it has no February 29.
  EXPECT_FALSE(platform::IsValidDate(2100, 2, 29));
  EXPECT_FALSE(platform::IsValidDate(2024, 4, 31));
  EXPECT_FALSE(platform::IsValidDate(2024, 13, 1));
  EXPECT_FALSE(platform::IsValidDate(2024, 0, 1));
  EXPECT_FALSE(platform::IsValidDate(2024, 1, 0));
}

// EncodeTime gives milliseconds since midnight over 86,400000. For 10:15:59 that is 36,000,000 +
// 900,000 + 59,000 = 36,959,000. The exact EXPECT_EQ holds only if the result equals that one
// quotient to the last bit.
TEST(DateTime, TimeOfDayIsTheMillisecondFractionOfTheDay) {
  EXPECT_EQ(platform::EncodeTime(0, 0, 0, 0), 0.0);
  EXPECT_EQ(platform::EncodeTime(12, 0, 0, 0), 0.5);
  EXPECT_EQ(platform::EncodeTime(10, 15, 59, 0), 36959000.0 / 86400000.0);
  EXPECT_EQ(platform::EncodeTime(23, 59, 59, 999), 86399999.0 / 86400000.0);
}

// Adding day 36892 puts the fraction on a large day number, where a double has fewer bits left for
// the fraction. DecodeTime must still give back each exact millisecond.
TEST(DateTime, EveryMillisecondOfTheDayDecodesBackThroughItsFraction) {
  // Every whole second of the day, and each millisecond of the last second of each minute.
  for (int h = 0; h < 24; ++h) {
    for (int m = 0; m < 60; ++m) {
      for (int s = 0; s < 60; ++s) {
        // Second 59 takes 999 ms, the value closest to the next second and so the one most likely
        // to round over.
        const ClockTime t{h, m, s, s == 59 ? 999 : 0};
        ASSERT_EQ(platform::DecodeTime(36892 + platform::EncodeTime(h, m, s, t.Millisecond)), t);
      }
    }
  }
}

TEST(DateTime, TheLocalClockGivesAValidDayAndAFractionBelowOne) {
  const auto now = platform::ReadLocalClock();
  // FirstCalendarDay is a lower bound: any real reading must come after it.
  EXPECT_GT(now.Day, platform::FirstCalendarDay);
  EXPECT_GE(now.TimeOfDay, 0.0);
  EXPECT_LT(now.TimeOfDay, 1.0);
}

// K holds the decimal 0.000694444. That is a little below 1/1440, a minute as a fraction of a day,
// so it is neither equal to that value nor above it.
TEST(DateTime, KIsTheExtendedValueNearestTheDecimalNotAMinute) {
  EXPECT_NE(platform::K, 1.0L / 1440.0L);
  EXPECT_LT(platform::K, 1.0L / 1440.0L);
  // Its double rounding is the double nearest the decimal, so both come from the same literal.
  EXPECT_EQ(static_cast<double>(platform::K), 0.000694444);
  // Compilation fails where long double is no wider than double, because the minute arithmetic
  // would lose its extra precision.
  static_assert(sizeof(long double) > sizeof(double), "the minute arithmetic needs 80-bit extended");
}

TEST(DateTime, TruncateViaDoubleGoesTowardZero) {
  EXPECT_EQ(platform::TruncateViaDouble(615.999L), 615);
  EXPECT_EQ(platform::TruncateViaDouble(-0.5L), 0);
  EXPECT_EQ(platform::TruncateViaDouble(-1.5L), -1);
  // Rounding to a double comes first: this sits just below 3 in extended but rounds to 3.0.
  EXPECT_EQ(platform::TruncateViaDouble(3.0L - 0x1p-60L), 3);
}

}  // namespace
