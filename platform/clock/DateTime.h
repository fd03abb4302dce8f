#pragma once
// Date-time values as the program's day-count type: a double counting days since 1899-12-30, the time
// of day as the fraction ((milliseconds since midnight) / 86400000). 2001-01-01 00:00 is 36892.0.
// Also the one constant and the rounding steps of the extended-precision minute arithmetic.

#include <cstdint>
#include <functional>
#include <limits>

namespace platform {

using DateTime = double;

// Day number of 2001-01-01, the first day the program's calendar offers, and of 2030-12-31, the last.
inline constexpr int FirstCalendarDay = 36892;
inline constexpr int LastCalendarDay = 47848;

inline constexpr std::int64_t MillisecondsPerDay = 86400000;

// The decimal 0.000694444 as the nearest 80-bit extended value; deliberately not 1/1440, so minute
// arithmetic built on it behaves exactly as the logger's other software does.
inline constexpr long double K = 0.000694444L;
static_assert(std::numeric_limits<long double>::digits == 64,
              "the minute arithmetic of dates and times needs long double to be the 80-bit extended "
              "format with a 64-bit significand (x86 GCC or Clang); with another format a time near "
              "a minute's edge may give another minute than the design's");

struct CalendarDate {
  int Year = 0;
  int Month = 0;
  int Day = 0;
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

struct ClockTime {
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
  friend bool operator==(const ClockTime&, const ClockTime&) = default;
};

// True for a real date of the proleptic Gregorian calendar with a year 1 to 9999.
[[nodiscard]] bool IsValidDate(int year, int month, int day);
// Whole days since 1899-12-30. The date must be valid.
[[nodiscard]] int EncodeDate(int year, int month, int day);
// The calendar date of the whole-day part of a value (truncated toward zero).
[[nodiscard]] CalendarDate DecodeDate(DateTime value);

// True for 0..23, 0..59, 0..59, 0..999.
[[nodiscard]] bool IsValidTime(int hour, int minute, int second, int millisecond);
// The fraction of a day, rounded to a double. The time must be valid.
[[nodiscard]] double EncodeTime(int hour, int minute, int second, int millisecond);
// The time of day of the fraction, rounded to the millisecond.
[[nodiscard]] ClockTime DecodeTime(DateTime value);

// One reading of the local clock: today's day number and the time of day as a fraction.
struct ClockReading {
  int Day = 0;
  double TimeOfDay = 0.0;
};

[[nodiscard]] ClockReading ReadLocalClock();

// Where the logic takes its clock readings from; tests hand in a fixed or scripted clock.
using ClockSource = std::function<ClockReading()>;

// An extended-precision result rounded to a double, then truncated toward zero to 32 bits.
[[nodiscard]] std::int32_t TruncateViaDouble(long double value);

}  // namespace platform
