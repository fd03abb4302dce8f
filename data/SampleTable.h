#pragma once
// The sample table: a read-out record turned into timed rows of sensor readings in percent.

#include <array>
#include <vector>

#include "logger/Encodings.h"
#include "logger/Readout.h"

namespace data {

inline constexpr int SensorTotal = 4;

// Which sensors were recorded and how their samples lie in the sample block.
struct SampleLayout {
  std::array<bool, SensorTotal> SensorOn{};  // SensorOn[0] is sensor 1
  bool Coarse = false;                       // 0.2 % steps, one byte per sample
  int SampleWidth = 2;                       // bytes per sample
  int SensorCount = 0;
  int RowTotal = 0;  // rows of whole samples; 0 when no sensor is on
  friend bool operator==(const SampleLayout&, const SampleLayout&) = default;
};

// One measurement time with the reading of every sensor; a sensor that is off reads 0.0.
struct SampleRow {
  logger::MinuteStamp Stamp = 0;
  std::array<double, SensorTotal> Reading{};  // Reading[0] is sensor 1
  friend bool operator==(const SampleRow&, const SampleRow&) = default;
};

struct SampleTable {
  SampleLayout Layout;
  std::vector<SampleRow> Rows;  // Layout.RowTotal rows in time order
};

// The layout a mode byte and a number of samples describe. Rows that would reach past the sample
// block's capacity are not counted, so a header announcing more than the block holds never makes
// the table read beyond it.
[[nodiscard]] SampleLayout LayoutOf(std::uint8_t mode, std::uint16_t count);

// Decodes the record's samples into rows; the record is left as it is.
[[nodiscard]] SampleTable DecodeSampleTable(const logger::ReadoutRecord& record);

}  // namespace data
