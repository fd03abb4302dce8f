#include "platform/window/ValueControls.h"

#include <string>

#include "platform/clock/DateTime.h"

namespace platform {

namespace {

std::string DateText(int day) {
  const CalendarDate date = DecodeDate(day);
  return std::to_string(date.Day) + "." + std::to_string(date.Month) + "." + std::to_string(date.Year);
}

}  // namespace

void CheckCalendarRange(int day, int first, int last) {
  // The system's calendars would clamp the date or refuse it quietly; the one the program was
  // written for raises.
  if (day >= first && day <= last) return;
  throw CalendarRangeError("Date " + DateText(day) + " is outside the calendar's range " + DateText(first) + " to " +
                           DateText(last));
}

}  // namespace platform
