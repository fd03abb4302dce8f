#pragma once
// The settings window's checks of its entries, written once for the window and the command line:
// interval syntax, interval range, sensors, then the two stamps, each failure with its message.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "logger/SettingsUpload.h"
#include "platform/clock/DateTime.h"

namespace logger {

namespace notices {
inline constexpr std::string_view IntervalNotInteger = "Interval obsahuje nepovolené znaky";
inline constexpr std::string_view IntervalOutOfRange = "Interval musí být 1 až 29999";
inline constexpr std::string_view NoSensorTicked = "Nastavte alespoň jeden snimač!";
inline constexpr std::string_view StartTooSoon = "První měření až po dvou minutách!";
}  // namespace notices

// The only resolution text that means coarse, compared byte for byte.
inline constexpr std::string_view CoarseResolutionText = "0,2%";
// What the interval field is set back to after either interval message.
inline constexpr std::string_view IntervalResetText = "60";
inline constexpr std::int32_t LargestInterval = 29999;
// The first measurement must lie at least this many minutes after the PC's clock.
inline constexpr std::int32_t LeadMinutes = 2;

struct SettingsEntries {
  std::array<bool, 4> SensorTicked{};  // sensors 1 to 4
  std::string ResolutionText;
  std::string IntervalText;
  int StartDay = 0;             // the calendar's date as a day number
  double StartTimeOfDay = 0.0;  // the time picker's time of day as a fraction
};

// Either the settings to upload or the first failed check.
struct EntriesVerdict {
  std::optional<LoggerSettings> Settings;
  std::string_view Message;     // empty when Settings is set
  bool ResetInterval = false;   // the interval field must read IntervalResetText afterwards
};

// The checks that need no clock, interval syntax, interval range and sensors, in that order: the
// interval when all pass, else the first failure.
struct ChoiceVerdict {
  std::int32_t Interval = 0;    // 1 to LargestInterval when Message is empty
  std::string_view Message;
  bool ResetInterval = false;
};
[[nodiscard]] ChoiceVerdict CheckIntervalAndSensors(std::string_view intervalText,
                                                    const std::array<bool, 4>& sensors);

// Runs the checks in order and stops at the first failure; the clock is read once, at the time check.
[[nodiscard]] EntriesVerdict CheckSettingsEntries(const SettingsEntries& entries,
                                                  const platform::ClockSource& clock);

// The PC's time as a MinuteStamp: (D - 36892) x 1440 + t / K in extended precision, rounded to a
// double, truncated. Counts a new minute slightly early, since K is a little below 1/1440.
[[nodiscard]] MinuteStamp ClockStampFrom(int day, double timeOfDay);
// The first measurement as a MinuteStamp, by the same arithmetic; seconds never count.
[[nodiscard]] MinuteStamp StartStampFrom(int day, double timeOfDay);

// The minute of the day of a clock reading: t x 1440 in extended precision, truncated.
[[nodiscard]] int MinuteOfDay(double timeOfDay);
// The time picker's value for minute m: m x K + 0.00001 in extended precision, rounded to a double,
// which StartStampFrom reads back as exactly m.
[[nodiscard]] double PickerTimeForMinute(int minute);

}  // namespace logger
