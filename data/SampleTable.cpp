#include "data/SampleTable.h"

#include <algorithm>

namespace data {

namespace {

// Every coarse reading, by sample byte: a table look-up instead of a conversion per sample.
std::array<double, 256> CoarseReadings() {
  std::array<double, 256> readings{};
  for (int sample = 0; sample < 256; ++sample) {
    readings[sample] = logger::CoarseReading(static_cast<std::uint8_t>(sample));
  }
  return readings;
}

}  // namespace

SampleLayout LayoutOf(std::uint8_t mode, std::uint16_t count) {
  SampleLayout layout;
  for (int sensor = 1; sensor <= SensorTotal; ++sensor) {
    const bool on = (mode & logger::SensorBit(sensor)) != 0;
    layout.SensorOn[sensor - 1] = on;
    if (on) ++layout.SensorCount;
  }
  layout.Coarse = (mode & logger::ModeBits::Coarse) != 0;
  layout.SampleWidth = layout.Coarse ? 1 : 2;
  if (layout.SensorCount == 0) return layout;

  const int rowBytes = layout.SensorCount * layout.SampleWidth;
  const int rowsThatFit = static_cast<int>(logger::SampleBlockCapacity) / rowBytes;
  layout.RowTotal = std::min(count / layout.SensorCount, rowsThatFit);
  return layout;
}

SampleTable DecodeSampleTable(const logger::ReadoutRecord& record) {
  SampleTable table;
  table.Layout = LayoutOf(record.Mode(), record.Count);
  const SampleLayout& layout = table.Layout;

  const logger::MinuteStamp start = record.StartStamp();
  const logger::MinuteStamp interval = record.Interval();
  // Rows follow each other without gaps, each holding one sample of every sensor that is on, in
  // ascending sensor number; a sensor that is off takes no place.
  std::array<int, SensorTotal> sensorsOn{};
  int onCount = 0;
  for (int sensor = 0; sensor < SensorTotal; ++sensor) {
    if (layout.SensorOn[sensor]) sensorsOn[onCount++] = sensor;
  }
  const std::array<double, 256> coarseReadings = layout.Coarse ? CoarseReadings() : std::array<double, 256>{};
  const auto& block = record.SampleBlock;

  table.Rows.reserve(static_cast<std::size_t>(layout.RowTotal));
  std::size_t offset = 0;
  for (int r = 0; r < layout.RowTotal; ++r) {
    // Filled where it lies: a row built aside and copied in costs more than the decoding.
    SampleRow& row = table.Rows.emplace_back();
    row.Stamp = r * interval + start;
    for (int k = 0; k < onCount; ++k) {
      if (layout.Coarse) {
        row.Reading[sensorsOn[k]] = coarseReadings[block[offset]];
        offset += 1;
      } else {
        row.Reading[sensorsOn[k]] = logger::FineReading(logger::Join16(block[offset], block[offset + 1]));
        offset += 2;
      }
    }
  }
  return table;
}

}  // namespace data
