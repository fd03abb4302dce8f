#include "logger/Encodings.h"

#include <limits>

static_assert(std::numeric_limits<long double>::digits == 64,
              "the battery charge is worked out in the 80-bit extended format with a 64-bit "
              "significand (x86 GCC or Clang); with another format a raw value may give another "
              "whole percent than the design's");

namespace logger {

std::array<std::uint8_t, 3> Split24(std::int32_t v) {
  const std::int32_t hi = v / 65536;
  const std::int32_t mid = (v - hi * 65536) / 256;
  return {static_cast<std::uint8_t>(hi & 0xFF), static_cast<std::uint8_t>(mid & 0xFF),
          static_cast<std::uint8_t>(v & 0xFF)};
}

std::array<std::uint8_t, 2> Split16(std::int32_t v) {
  return {static_cast<std::uint8_t>((v >> 8) & 0xFF), static_cast<std::uint8_t>(v & 0xFF)};
}

std::int32_t Join24(std::uint8_t hi, std::uint8_t mid, std::uint8_t lo) {
  return hi * 65536 + mid * 256 + lo;
}

std::uint16_t Join16(std::uint8_t hi, std::uint8_t lo) {
  return static_cast<std::uint16_t>(hi * 256 + lo);
}

namespace {

// Days since 1970-01-01 to a civil date (H. Hinnant's algorithm, proleptic Gregorian).
CalendarTime CivilFromDays(std::int64_t z) {
  z += 719468;
  const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const std::int64_t doe = z - era * 146097;
  const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const std::int64_t mp = (5 * doy + 2) / 153;
  const std::int64_t day = doy - (153 * mp + 2) / 5 + 1;
  const std::int64_t month = mp < 10 ? mp + 3 : mp - 9;
  const std::int64_t year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  return {static_cast<int>(year), static_cast<int>(month), static_cast<int>(day), 0, 0};
}

// 2001-01-01 counted from 1970-01-01.
constexpr std::int64_t EpochDaysFrom1970 = 11323;

}  // namespace

CalendarTime StampToCalendar(MinuteStamp stamp) {
  CalendarTime t = CivilFromDays(EpochDaysFrom1970 + stamp / MinutesPerDay);
  const int minuteOfDay = stamp % MinutesPerDay;
  t.Hour = minuteOfDay / 60;
  t.Minute = minuteOfDay % 60;
  return t;
}

double FineReading(std::uint16_t sample) { return sample / 10.0; }

double CoarseReading(std::uint8_t sample) { return (sample * 2) / 10.0; }

double BatteryPercentOf(double batteryRaw) {
  // The scale factor is the extended-precision value nearest to 0.94, applied in extended precision.
  return static_cast<double>((static_cast<long double>(batteryRaw) - 262) * 0.94L);
}

int WholeBatteryPercent(double batteryPercent) { return static_cast<int>(batteryPercent); }

}  // namespace logger
