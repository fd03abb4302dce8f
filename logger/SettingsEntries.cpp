/*
 * Turns the settings window's entries into LoggerSettings or the first refusal, and converts
 * between day-and-fraction clock readings and minute stamps. Both stamp functions share StampFrom,
 * so the PC's clock and the chosen start are compared by the same arithmetic.
 */
#include "logger/SettingsEntries.h"

#include <algorithm>
#include <cstdint>

#include "platform/clock/IntText.h"

namespace logger {

namespace {

constexpr long double PickerNudge = 0.00001L;

long double MinutesOfDays(int day) {
  // Widened to 64 bits before multiplying, so the day offset times minutes per day cannot wrap in
  // int.
  return static_cast<long double>((static_cast<std::int64_t>(day) - StampEpochDay) * MinutesPerDay);
}

MinuteStamp StampFrom(int day, double timeOfDay) {
  const long double minutes = MinutesOfDays(day) + static_cast<long double>(timeOfDay) / platform::K;
  return platform::TruncateViaDouble(minutes);
}

EntriesVerdict Refused(std::string_view message, bool resetInterval = false) {
  return {std::nullopt, message, resetInterval};
}

}  // namespace

MinuteStamp ClockStampFrom(int day, double timeOfDay) { return StampFrom(day, timeOfDay); }

MinuteStamp StartStampFrom(int day, double timeOfDay) { return StampFrom(day, timeOfDay); }

int MinuteOfDay(double timeOfDay) {
  return static_cast<int>(static_cast<long double>(timeOfDay) * MinutesPerDay);
}

double PickerTimeForMinute(int minute) {
  // The nudge lifts the value above m x K, so dividing by K and truncating does not fall to m - 1.
  return static_cast<double>(static_cast<long double>(minute) * platform::K + PickerNudge);
}

ChoiceVerdict CheckIntervalAndSensors(std::string_view intervalText, const std::array<bool, 4>& sensors) {
  std::int32_t interval = 0;
  try {
    interval = platform::StrToInt(intervalText);
  } catch (const platform::ConvertError&) {
    // Both interval failures ask for the field to be reset; a missing sensor does not.
    return {0, notices::IntervalNotInteger, true};
  }
  // Example: "0" and "30000" are refused here and "29999" passes, so the later uint16 cast never
  // loses bits.
  if (interval <= 0 || interval > LargestInterval) {
    return {0, notices::IntervalOutOfRange, true};
  }
  // Sensors are looked at only once the interval has passed, so an empty interval with no sensor
  // ticked reports the interval.
  if (std::none_of(sensors.begin(), sensors.end(), [](bool on) { return on; })) {
    return {0, notices::NoSensorTicked, false};
  }
  return {interval, {}, false};
}

EntriesVerdict CheckSettingsEntries(const SettingsEntries& entries, const platform::ClockSource& clock) {
  const ChoiceVerdict choice = CheckIntervalAndSensors(entries.IntervalText, entries.SensorTicked);
  if (!choice.Message.empty()) return Refused(choice.Message, choice.ResetInterval);
  const std::int32_t interval = choice.Interval;

  const platform::ClockReading now = clock();
  const MinuteStamp clockStamp = ClockStampFrom(now.Day, now.TimeOfDay);
  const MinuteStamp startStamp = StartStampFrom(entries.StartDay, entries.StartTimeOfDay);
  // Compared in 64 bits so adding the lead cannot wrap. Example: a clock of 1000 refuses a start
  // of 1001 and accepts 1002.
  if (static_cast<std::int64_t>(startStamp) < static_cast<std::int64_t>(clockStamp) + LeadMinutes) {
    return Refused(notices::StartTooSoon);
  }

  LoggerSettings settings;
  settings.SensorOn = entries.SensorTicked;
  settings.Coarse = entries.ResolutionText == CoarseResolutionText;
  settings.Interval = static_cast<std::uint16_t>(interval);
  settings.ClockStamp = clockStamp;
  settings.StartStamp = startStamp;
  return {settings, {}, false};
}

}  // namespace logger
