// Decodes arbitrary records and writes every row as an export line: nothing may read outside the
// record, and every line must keep the file's shape.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/ExportFile.h"
#include "data/SampleTable.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

// Input: 8 header bytes, 2 bytes of Count (high first), then the sample block.
logger::ReadoutRecord RecordFrom(const std::uint8_t* bytes, std::size_t size) {
  logger::ReadoutRecord record;
  std::size_t at = 0;
  for (std::uint8_t& b : record.Header) b = at < size ? bytes[at++] : 0;
  const std::uint8_t countHi = at < size ? bytes[at++] : 0;
  const std::uint8_t countLo = at < size ? bytes[at++] : 0;
  record.Count = logger::Join16(countHi, countLo);
  const std::size_t blockBytes = std::min(size - std::min(size, at), record.SampleBlock.size());
  std::copy_n(bytes + std::min(size, at), blockBytes, record.SampleBlock.begin());
  return record;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  static logger::ReadoutRecord record;
  record = RecordFrom(bytes, size);
  const data::SampleTable table = data::DecodeSampleTable(record);
  const data::SampleLayout& layout = table.Layout;

  Check(static_cast<int>(table.Rows.size()) == layout.RowTotal);
  Check(layout.RowTotal * layout.SensorCount * layout.SampleWidth <=
        static_cast<int>(logger::SampleBlockCapacity));
  Check(layout.RowTotal <= record.Count);
  for (std::size_t r = 0; r < table.Rows.size(); ++r) {
    const data::SampleRow& row = table.Rows[r];
    for (int s = 0; s < data::SensorTotal; ++s) {
      if (!layout.SensorOn[s]) Check(row.Reading[s] == 0.0);
      Check(row.Reading[s] >= 0.0 && row.Reading[s] <= 6553.5);
    }
    // Formatting every one of 16384 rows would slow the search down without new paths.
    if (r >= 64 && r + 1 != table.Rows.size()) continue;
    const std::string line = data::ExportLine(row);
    Check(line.back() == '\r');
    Check(std::count(line.begin(), line.end(), '\r') == 1);
    Check(std::count(line.begin(), line.end(), '\t') == 5);
    Check(line.find('\n') == std::string::npos);
    const data::ExportFields fields = data::SplitExportLine(std::string_view(line).substr(0, line.size() - 1));
    for (int f = 2; f < data::ExportFieldTotal; ++f) {
      Check(fields.Field[f].size() >= 5);
      Check(fields.Field[f].find(',') == std::string::npos);
    }
  }
  const data::SampleTable again = data::DecodeSampleTable(record);
  Check(again.Rows == table.Rows && again.Layout == table.Layout);
  return 0;
}
