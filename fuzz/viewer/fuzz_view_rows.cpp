// Arbitrary bytes as the viewer reads them: every line split and converted to a point, and the
// whole as a file. A row that converts must lie on the calendar it was written with; a line that
// does not must have a message; nothing may crash or read past its text.

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "data/ExportFile.h"
#include "platform/files/TextFile.h"
#include "viewer/ViewRows.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

const std::string& ScratchPath() {
  static const std::string path = "/tmp/terrgr-fuzz-view-" + std::to_string(::getpid()) + ".txt";
  return path;
}

void CheckLine(std::string_view line) {
  const data::ExportFields fields = data::SplitExportLine(line);
  const viewer::RowConversion row = viewer::ConvertRow(fields);
  if (!row.Ok()) {
    Check(!viewer::RowFaultText("f", 2, row, fields).empty());
    return;
  }
  const viewer::CalendarMinute when = viewer::CalendarOf(row.Point.Time);
  Check(viewer::MinuteTimeOf(when) == row.Point.Time);
  Check(when.Month >= 1 && when.Month <= 12 && when.Day >= 1 && when.Day <= 31);
  Check(when.Hour >= 0 && when.Hour <= 23 && when.Minute >= 0 && when.Minute <= 59);
  Check(fields.Field[0].find(std::to_string(when.Year)) != std::string::npos);
  for (double reading : row.Point.Reading) Check(reading >= 0.0 && reading < 1e15);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(bytes), size);
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\r', start), text.size());
    CheckLine(text.substr(start, end - start));
    start = end + 1;
  }

  const std::string& path = ScratchPath();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  const viewer::LoadResult loaded = viewer::LoadCampaign(path);
  Check(loaded.Ok() || loaded.Error.find(path) != std::string::npos);
  if (loaded.Ok()) {
    for (const auto& column : loaded.Data.Reading) Check(column.size() == loaded.Data.Size());
  }
  platform::DeleteFile(path);
  return 0;
}
