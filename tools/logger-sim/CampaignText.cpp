/*
 * Parses minute stamps from text, and checks and describes the settings frames logger-sim
 * receives.
 */
#include "tools/logger-sim/CampaignText.h"

#include <cstdio>

namespace sim {

std::optional<logger::MinuteStamp> ParseStampText(std::string_view text) {
  logger::CalendarTime t;
  int consumed = 0;
  const std::string copy(text);
  // The string_view is copied so sscanf gets a null-terminated string. %n must reach the full
  // length, so trailing text such as "2024-05-06 08:00x" is rejected.
  if (std::sscanf(copy.c_str(), "%4d-%2d-%2d %2d:%2d%n", &t.Year, &t.Month, &t.Day, &t.Hour, &t.Minute,
                  &consumed) != 5 ||
      consumed != static_cast<int>(copy.size())) {
    return std::nullopt;
  }
  // Years before 2001 are rejected, and so are impossible dates such as 2023-02-30, through
  // IsRealCalendarTime.
  if (t.Year < 2001 || !logger::IsRealCalendarTime(t)) return std::nullopt;
  return logger::CalendarToStamp(t);
}

bool FrameSumMatches(const logger::SettingsFrame& frame) {
  int sum = 0;
  // Sums bytes 0 to 8, which the header calls 1 to 9. At most 9 × 255 = 2295, which fits the 16
  // bits of bytes 9 and 10.
  for (int i = 0; i < 9; ++i) sum += frame[i];
  return logger::Join16(frame[9], frame[10]) == sum;
}

std::string DescribeFrame(const logger::SettingsFrame& frame) {
  // Byte 8 is the mode: sensor bits and the Coarse bit. Bytes 0–2 hold the clock, 3–5 the start
  // and 6–7 the interval.
  const std::uint8_t mode = frame[8];
  std::string sensors;
  for (int sensor = 1; sensor <= 4; ++sensor) {
    if ((mode & logger::SensorBit(sensor)) == 0) continue;
    if (!sensors.empty()) sensors += ',';
    sensors += std::to_string(sensor);
  }
  // Sensors 1 and 3 on give "1,3"; no sensor bit set gives "none".
  if (sensors.empty()) sensors = "none";
  // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) on "literal" + std::string at -O3.
  std::string text = "frame: clock ";
  text += logger::StampIsoText(logger::Join24(frame[0], frame[1], frame[2]));
  text += ", start ";
  text += logger::StampIsoText(logger::Join24(frame[3], frame[4], frame[5]));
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
