#include "data/SampleTable.h"

#include <algorithm>

namespace data {

namespace {

double ReadingAt(const logger::ReadoutRecord& record, std::size_t offset, bool coarse) {
  if (coarse) return logger::CoarseReading(record.SampleBlock[offset]);
  return logger::FineReading(logger::Join16(record.SampleBlock[offset], record.SampleBlock[offset + 1]));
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
  table.Rows.reserve(static_cast<std::size_t>(layout.RowTotal));
  // Rows follow each other without gaps, each holding one sample of every sensor that is on, in
  // ascending sensor number; a sensor that is off takes no place.
  std::size_t offset = 0;
  for (int r = 0; r < layout.RowTotal; ++r) {
    SampleRow row;
    row.Stamp = r * interval + start;
    for (int sensor = 0; sensor < SensorTotal; ++sensor) {
      if (!layout.SensorOn[sensor]) continue;
      row.Reading[sensor] = ReadingAt(record, offset, layout.Coarse);
      offset += static_cast<std::size_t>(layout.SampleWidth);
    }
    table.Rows.push_back(row);
  }
  return table;
}

}  // namespace data
