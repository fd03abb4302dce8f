/*
 * Converts calendar dates and clock times to and from the program's day-count doubles. Whole days
 * are counted through std::chrono's civil-day arithmetic from the Unix epoch and then shifted to
 * the 1899-12-30 origin. The time of day is handled as milliseconds over a day. The encoders
 * expect inputs that passed the matching IsValid check; the decoders split a value into its
 * whole-day and fractional parts.
 */
#include "platform/clock/DateTime.h"

#include <chrono>
#include <cmath>

namespace platform {

namespace {

using std::chrono::day;
using std::chrono::days;
using std::chrono::month;
using std::chrono::sys_days;
using std::chrono::year;
using std::chrono::year_month_day;

// 1899-12-30 lies this many days before the Unix epoch's 1970-01-01.
constexpr int DayNumberOfUnixEpoch = 25569;

}  // namespace

bool IsValidDate(int yearValue, int monthValue, int dayValue) {
  // Zero and negative months and days are refused here, before the casts to unsigned would wrap
  // them into large values.
  if (yearValue < 1 || yearValue > 9999 || monthValue < 1 || monthValue > 12 || dayValue < 1) {
    return false;
  }
  const year_month_day date{year{yearValue}, month{static_cast<unsigned>(monthValue)},
                            day{static_cast<unsigned>(dayValue)}};
  // ok() refuses impossible combinations, such as February 30, or February 29 in a year that is
  // not a leap year.
  return date.ok();
}

int EncodeDate(int yearValue, int monthValue, int dayValue) {
  const year_month_day date{year{yearValue}, month{static_cast<unsigned>(monthValue)},
                            day{static_cast<unsigned>(dayValue)}};
  // Example: 2001-01-01 lies 11323 days after 1970-01-01, and 11323 + 25569 gives 36892, the
  // FirstCalendarDay.
  return static_cast<int>(sys_days{date}.time_since_epoch().count()) + DayNumberOfUnixEpoch;
}

CalendarDate DecodeDate(DateTime value) {
  // The cast truncates toward zero, so -0.5 gives day 0, which is 1899-12-30.
  const auto dayNumber = static_cast<int>(value);
  const year_month_day date{sys_days{days{dayNumber - DayNumberOfUnixEpoch}}};
  return {static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
          static_cast<int>(static_cast<unsigned>(date.day()))};
}

bool IsValidTime(int hour, int minute, int second, int millisecond) {
  return hour >= 0 && hour < 24 && minute >= 0 && minute < 60 && second >= 0 && second < 60 &&
         millisecond >= 0 && millisecond < 1000;
}

double EncodeTime(int hour, int minute, int second, int millisecond) {
  // Example: 12:00:00.000 is 43200000 ms, which is 0.5 of a day.
  const std::int64_t ms = hour * 3600000LL + minute * 60000LL + second * 1000LL + millisecond;
  // Both operands are exact doubles, so the quotient is the exact fraction rounded once.
  return static_cast<double>(ms) / static_cast<double>(MillisecondsPerDay);
}

ClockTime DecodeTime(DateTime value) {
  // For a negative value the fraction's magnitude is used: -1.25 gives 0.25, which is 06:00.
  const double fraction = std::fabs(value - std::trunc(value));
  auto ms = static_cast<std::int64_t>(std::llround(fraction * static_cast<double>(MillisecondsPerDay)));
  // Example: a fraction of 0.99999999999 gives 86399999.999, which llround makes 86400000; that is
  // clamped to 23:59:59.999.
  if (ms >= MillisecondsPerDay) {
    ms = MillisecondsPerDay - 1;  // a fraction that rounds up to midnight stays in its own day
  }
  return {static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
          static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000)};
}

std::int32_t TruncateViaDouble(long double value) {
  // Rounding to double first means that an extended value lying just below a whole number, within
  // the double's precision, truncates to that whole number and not to the one below it.
  return static_cast<std::int32_t>(static_cast<double>(value));
}

}  // namespace platform
