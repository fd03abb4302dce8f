#pragma once
// Export files read back as timed points: the date and time fields joined into one minute count, the
// four reading texts turned into numbers, and every line that is not a row reported with its file and
// line number. Plain code without window code, so scripts, tests and the fuzzer use it as it is.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "data/ExportFile.h"
#include "data/SampleTable.h"

namespace viewer {

inline constexpr int SensorTotal = data::SensorTotal;

// Minutes since 1970-01-01 0:00 of the file's own clock. The file carries no time zone, so neither
// does this count: every day has 1440 minutes and nothing shifts for summer time.
using MinuteTime = std::int64_t;

struct CalendarMinute {
  int Year = 1970;
  int Month = 1;
  int Day = 1;
  int Hour = 0;
  int Minute = 0;
  friend bool operator==(const CalendarMinute&, const CalendarMinute&) = default;
};

[[nodiscard]] MinuteTime MinuteTimeOf(const CalendarMinute& when);
[[nodiscard]] CalendarMinute CalendarOf(MinuteTime time);

struct RowPoint {
  MinuteTime Time = 0;
  std::array<double, SensorTotal> Reading{};  // Reading[0] is sensor 1
};

// Why a line is not a row; the field it failed on is named in the message.
enum class RowFault { None, Empty, TooFewFields, BadDate, BadTime, BadReading };

struct RowConversion {
  RowPoint Point;
  RowFault Fault = RowFault::None;
  int Field = 0;  // 1 to 6: the field that is wrong, 0 when the line as a whole is
  [[nodiscard]] bool Ok() const { return Fault == RowFault::None; }
};

// The point of one data line. Accepts exactly what the program writes, with leading zeros allowed:
// "d.m.yyyy" (a real date), "h:m" (0:0 to 23:59) and readings of digits, a full stop and one digit,
// with blanks before them. Anything else is a fault; nothing is guessed.
[[nodiscard]] RowConversion ConvertRow(const data::ExportFields& fields);

// The Czech text for a fault in a line, naming the file and the line.
[[nodiscard]] std::string RowFaultText(const std::string& path, long long line, const RowConversion& row,
                                       const data::ExportFields& fields);

// One read-out file as series: all four sensor columns, in time order.
struct Campaign {
  std::string Path;
  std::vector<MinuteTime> Time;
  std::array<std::vector<double>, SensorTotal> Reading;
  [[nodiscard]] std::size_t Size() const { return Time.size(); }
  // True when the column reads 0.0 in every row, as a sensor that was not recorded does.
  [[nodiscard]] bool AllZero(int sensor) const;
};

struct LoadResult {
  Campaign Data;
  std::string Error;  // empty when the whole file was read
  [[nodiscard]] bool Ok() const { return Error.empty(); }
};

// Reads an export file. Refuses what is not a regular file (a folder, a FIFO, a device: reading one
// could wait forever), a first line that is not the header, and the first line that is not a row
// or is longer than data::LongestExportLine (without reading the rest of it).
// Rows out of time order (an edited file) are put in order, equal times keeping their file order.
[[nodiscard]] LoadResult LoadCampaign(const std::string& path);

// A field's text made safe to quote in a message: control and non-ASCII bytes become '?', and a
// long text is cut with "…".
[[nodiscard]] std::string QuotedField(std::string_view text);

}  // namespace viewer
