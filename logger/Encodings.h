#pragma once
// Value encodings shared by the PC and the logger: minute stamps, 16- and 24-bit wire fields
// (high byte first), the mode byte and the reading and battery scales.

#include <array>
#include <cstdint>
#include <string>

namespace logger {

// Minutes since 2001-01-01 00:00 of local time; 24 bits on the wire, signed 32 bits in memory.
using MinuteStamp = std::int32_t;

// Day number of 2001-01-01 in the day-count date type (days since 1899-12-30).
inline constexpr int StampEpochDay = 36892;
inline constexpr int MinutesPerDay = 1440;

// Bit values of the ModeByte, the same in the settings frame and the read-out header.
namespace ModeBits {
inline constexpr std::uint8_t Sensor1 = 1;
inline constexpr std::uint8_t Sensor2 = 2;
inline constexpr std::uint8_t Sensor3 = 4;
inline constexpr std::uint8_t Sensor4 = 8;
inline constexpr std::uint8_t Coarse = 16;
inline constexpr std::uint8_t LoggerFault = 64;
// What survives the read-out's reduction of header byte 1: the sensor bits and the coarse bit.
inline constexpr std::uint8_t KeptByReadout = 31;
}  // namespace ModeBits

// The bit value of sensor k (1 to 4) in the ModeByte.
[[nodiscard]] constexpr std::uint8_t SensorBit(int sensor) {
  return static_cast<std::uint8_t>(1u << (sensor - 1));
}

// hi, mid, lo by truncating division, so negative values split as the logger firmware expects
// (-1 gives 0, 0, 255); for v >= 0 these are the low 24 bits of v.
[[nodiscard]] std::array<std::uint8_t, 3> Split24(std::int32_t v);
// hi, lo of the low 16 bits of v.
[[nodiscard]] std::array<std::uint8_t, 2> Split16(std::int32_t v);
[[nodiscard]] std::int32_t Join24(std::uint8_t hi, std::uint8_t mid, std::uint8_t lo);
[[nodiscard]] std::uint16_t Join16(std::uint8_t hi, std::uint8_t lo);

struct CalendarTime {
  int Year = 0;
  int Month = 0;
  int Day = 0;
  int Hour = 0;
  int Minute = 0;
  friend bool operator==(const CalendarTime&, const CalendarTime&) = default;
};

// Calendar date and clock time of a non-negative stamp (proleptic Gregorian, no seconds).
[[nodiscard]] CalendarTime StampToCalendar(MinuteStamp stamp);
// The stamp of a calendar time, which must be a real one; the inverse of StampToCalendar.
[[nodiscard]] MinuteStamp CalendarToStamp(const CalendarTime& time);
// Whether the fields name a real date and time of day.
[[nodiscard]] bool IsRealCalendarTime(const CalendarTime& time);
// "2027-01-04 08:00": a stamp for machines; a negative one (a clock before 2001) as "-5 min".
[[nodiscard]] std::string StampIsoText(MinuteStamp stamp);

// Reading in percent of a two-byte (fine, 0.1 % steps) and a one-byte (coarse, 0.2 % steps) sample.
[[nodiscard]] double FineReading(std::uint16_t sample);
[[nodiscard]] double CoarseReading(std::uint8_t sample);

// Charge of the supply cell in percent from the raw battery value, unclamped.
[[nodiscard]] double BatteryPercentOf(double batteryRaw);
// The charge as the program shows it: truncated toward zero.
[[nodiscard]] int WholeBatteryPercent(double batteryPercent);

}  // namespace logger
