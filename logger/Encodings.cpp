/*
 * Converts between the logger's wire fields and PC values. Fields of 16 and 24 bits split and join
 * high byte first, minute stamps map to calendar times through std::chrono days counted from
 * 2001-01-01, and raw samples and battery values scale to percent. The static_assert pins the long
 * double format that the battery scaling depends on.
 */
#include "logger/Encodings.h"

#include <chrono>
#include <cstdio>
#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "the battery charge is worked out in the 80-bit extended format with a 64-bit "
              "significand (x86 GCC or Clang); with another format a raw value may give another "
              "whole percent than the design's");

namespace logger {

// For v = 70000: hi = 1, mid = (70000 - 65536) / 256 = 17, lo = 70000 & 0xFF = 112.
std::array<std::uint8_t, 3> Split24(std::int32_t v) {
  const std::int32_t hi = v / 65536;
  const std::int32_t mid = (v - hi * 65536) / 256;
  return {static_cast<std::uint8_t>(hi & 0xFF), static_cast<std::uint8_t>(mid & 0xFF),
          static_cast<std::uint8_t>(v & 0xFF)};
}

std::array<std::uint8_t, 2> Split16(std::int32_t v) {
  return {static_cast<std::uint8_t>((v >> 8) & 0xFF), static_cast<std::uint8_t>(v & 0xFF)};
}

// The bytes promote to int, so the result lies in 0 to 16777215 and a stamp joined from the wire
// is never negative.
std::int32_t Join24(std::uint8_t hi, std::uint8_t mid, std::uint8_t lo) {
  return hi * 65536 + mid * 256 + lo;
}

std::uint16_t Join16(std::uint8_t hi, std::uint8_t lo) {
  return static_cast<std::uint16_t>(hi * 256 + lo);
}

namespace {

constexpr std::chrono::sys_days LoggerEpoch{std::chrono::year{2001} / 1 / 1};

std::chrono::year_month_day DateOf(const CalendarTime& time) {
  return std::chrono::year{time.Year} / std::chrono::month{static_cast<unsigned>(time.Month)} /
         std::chrono::day{static_cast<unsigned>(time.Day)};
}

}  // namespace

// Whole days go onto the epoch and the remainder is the minute of the day. For example, 4925 = 3 *
// 1440 + 605 gives 2001-01-04 10:05.
CalendarTime StampToCalendar(MinuteStamp stamp) {
  const std::chrono::year_month_day date{LoggerEpoch + std::chrono::days{stamp / MinutesPerDay}};
  const int minuteOfDay = stamp % MinutesPerDay;
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day())), minuteOfDay / 60, minuteOfDay % 60};
}

MinuteStamp CalendarToStamp(const CalendarTime& time) {
  // A date before 2001 gives a negative day count and so a negative stamp.
  const auto days = (std::chrono::sys_days{DateOf(time)} - LoggerEpoch).count();
  return static_cast<MinuteStamp>(days * MinutesPerDay + time.Hour * 60 + time.Minute);
}

bool IsRealCalendarTime(const CalendarTime& time) {
  // Month and Day are range-checked before DateOf so that negative values never reach its unsigned
  // casts. ok() then rejects a day past the month's end, such as 2001-02-29.
  return time.Month >= 1 && time.Month <= 12 && time.Day >= 1 && DateOf(time).ok() && time.Hour >= 0 &&
         time.Hour <= 23 && time.Minute >= 0 && time.Minute <= 59;
}

std::string StampIsoText(MinuteStamp stamp) {
  // A negative stamp never reaches StampToCalendar.
  if (stamp < 0) return std::to_string(stamp) + " min";
  const CalendarTime t = StampToCalendar(stamp);
  char text[48];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute);
  return text;
}

double FineReading(std::uint16_t sample) { return sample / 10.0; }

// The doubling is done in int before the division, so 255 gives 51.0.
double CoarseReading(std::uint8_t sample) { return (sample * 2) / 10.0; }

// A raw value of 262 gives 0, and lower raw values give negative percents.
double BatteryPercentOf(double batteryRaw) {
  // The scale factor is the extended-precision value nearest to 0.94, applied in extended precision.
  return static_cast<double>((static_cast<long double>(batteryRaw) - 262) * 0.94L);
}

// The cast truncates toward zero, so 93.9 gives 93 and -0.5 gives 0.
int WholeBatteryPercent(double batteryPercent) { return static_cast<int>(batteryPercent); }

}  // namespace logger
