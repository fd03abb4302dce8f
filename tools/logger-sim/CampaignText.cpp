#include "tools/logger-sim/CampaignText.h"

#include <cstdio>

namespace sim {

namespace {

// Days since 1970-01-01 of a civil date (H. Hinnant's algorithm, proleptic Gregorian).
std::int64_t DaysFromCivil(int year, int month, int day) {
  const std::int64_t y = year - (month <= 2 ? 1 : 0);
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + doe - 719468;
}

constexpr std::int64_t EpochDaysFrom1970 = 11323;  // 2001-01-01

bool IsRealTime(const logger::CalendarTime& t) {
  if (t.Month < 1 || t.Month > 12 || t.Day < 1 || t.Hour < 0 || t.Hour > 23 || t.Minute < 0 ||
      t.Minute > 59) {
    return false;
  }
  // A day that overflows its month comes back as another date.
  return logger::StampToCalendar(StampOf({t.Year, t.Month, 1, 0, 0}) + (t.Day - 1) * logger::MinutesPerDay)
             .Month == t.Month;
}

}  // namespace

logger::MinuteStamp StampOf(const logger::CalendarTime& time) {
  const std::int64_t days = DaysFromCivil(time.Year, time.Month, time.Day) - EpochDaysFrom1970;
  return static_cast<logger::MinuteStamp>(days * logger::MinutesPerDay + time.Hour * 60 + time.Minute);
}

std::optional<logger::MinuteStamp> ParseStampText(std::string_view text) {
  logger::CalendarTime t;
  int consumed = 0;
  const std::string copy(text);
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d%n", &t.Year, &t.Month, &t.Day, &t.Hour, &t.Minute,
                  &consumed) != 5 ||
      consumed != static_cast<int>(copy.size())) {
    return std::nullopt;
  }
  if (t.Year < 2001 || !IsRealTime(t)) return std::nullopt;
  return StampOf(t);
}

std::string StampText(logger::MinuteStamp stamp) {
  if (stamp < 0) return std::to_string(stamp);
  const logger::CalendarTime t = logger::StampToCalendar(stamp);
  char text[32];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", t.Year, t.Month, t.Day, t.Hour, t.Minute);
  return text;
}

bool FrameSumMatches(const logger::SettingsFrame& frame) {
  int sum = 0;
  for (int i = 0; i < 9; ++i) sum += frame[i];
  return logger::Join16(frame[9], frame[10]) == sum;
}

std::string DescribeFrame(const logger::SettingsFrame& frame) {
  const std::uint8_t mode = frame[8];
  std::string sensors;
  for (int sensor = 1; sensor <= 4; ++sensor) {
    if ((mode & logger::SensorBit(sensor)) == 0) continue;
    if (!sensors.empty()) sensors += ',';
    sensors += std::to_string(sensor);
  }
  if (sensors.empty()) sensors = "none";
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string at -O3.
  std::string text = "frame: clock ";
  text += StampText(logger::Join24(frame[0], frame[1], frame[2]));
  text += ", start ";
  text += StampText(logger::Join24(frame[3], frame[4], frame[5]));
  text += ", interval ";
  text += std::to_string(logger::Join16(frame[6], frame[7]));
  text += " min, sensors ";
  text += sensors;
  text += ", resolution ";
  text += (mode & logger::ModeBits::Coarse) != 0 ? "0.2 %" : "0.1 %";
  text += ", sum ";
  text += FrameSumMatches(frame) ? "ok" : "bad";
  return text;
}

}  // namespace sim
