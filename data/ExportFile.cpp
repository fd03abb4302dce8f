#include "data/ExportFile.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace data {

namespace {

constexpr int ReadingWidth = 5;
// Beyond any reading of a sample table; keeps the conversion to an integer defined for any double.
constexpr double MaxTenths = 1e18;
// The longest reading text: sign, 18 whole digits, full stop and tenth (at most 10^18 tenths).
constexpr std::size_t MaxReadingLength = 21;
// Room for the longest line: five integers of up to 11 characters, four readings, the five TABs,
// the two full stops, the colon and the CR.
constexpr std::size_t MaxLineLength = 5 * 11 + 4 * MaxReadingLength + 9;

// Integers as plain decimal text, no leading zeros; to_chars ignores the locale.
char* PutInteger(char* out, int value) { return std::to_chars(out, out + 11, value).ptr; }

// The reading is built digit by digit from whole tenths, so no locale can turn the full stop into a
// comma. std::round rounds a half away from zero.
char* PutReading(char* out, double reading) {
  const double tenths = std::round(reading * 10.0);
  auto magnitude = static_cast<std::uint64_t>(std::fmin(std::fabs(tenths), MaxTenths));
  char digits[MaxReadingLength];
  char* first = std::end(digits);
  *--first = static_cast<char>('0' + magnitude % 10);
  *--first = '.';
  magnitude /= 10;
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (tenths < 0) *--first = '-';
  for (auto length = std::end(digits) - first; length < ReadingWidth; ++length) *out++ = ' ';
  return std::copy(first, std::end(digits), out);
}

char* PutExportLine(char* out, const SampleRow& row) {
  const logger::CalendarTime time = logger::StampToCalendar(row.Stamp);
  out = PutInteger(out, time.Day);
  *out++ = '.';
  out = PutInteger(out, time.Month);
  *out++ = '.';
  out = PutInteger(out, time.Year);
  *out++ = '\t';
  out = PutInteger(out, time.Hour);
  *out++ = ':';
  out = PutInteger(out, time.Minute);
  for (double reading : row.Reading) {
    *out++ = '\t';
    out = PutReading(out, reading);
  }
  *out++ = '\r';
  return out;
}

}  // namespace

std::string FormatReading(double reading) {
  char text[MaxLineLength];
  return {text, PutReading(text, reading)};
}

std::string ExportLine(const SampleRow& row) {
  char line[MaxLineLength];
  return {line, PutExportLine(line, row)};
}

ExportFields SplitExportLine(std::string_view line) {
  // Each of the first five TABs ends a field; fields after the last TAB of a short line stay empty.
  std::array<std::string_view, ExportFieldTotal> parts{};
  std::size_t field = 0;
  std::size_t start = 0;
  for (std::size_t i = 0; i < line.size() && field < ExportFieldTotal - 1; ++i) {
    if (line[i] != '\t') continue;
    parts[field++] = line.substr(start, i - start);
    start = i + 1;
  }
  parts[field] = line.substr(start);
  return ExportFields{{std::string(parts[0]), std::string(parts[1]), std::string(parts[2]),
                       std::string(parts[3]), std::string(parts[4]), std::string(parts[5])}};
}

// ---------------------------------------------------------------------------------------------

void ExportWriter::Create(const std::string& path) { file_.emplace(path); }

void ExportWriter::WriteHeader() { File().Write(ExportHeaderLine); }

void ExportWriter::WriteRow(const SampleRow& row) {
  char line[MaxLineLength];
  File().Write(std::string_view(line, PutExportLine(line, row)));
}

void ExportWriter::Close() {
  File().Close();
  file_.reset();
}

platform::TextFileWriter& ExportWriter::File() {
  if (!file_) throw platform::IoError(platform::IoCode::FileNotOpen);
  return *file_;
}

// ---------------------------------------------------------------------------------------------

void ExportReader::Open(const std::string& path) {
  file_.emplace(path);
  (void)file_->ReadLineView();
}

std::optional<ExportFields> ExportReader::NextFields() {
  platform::TextFileReader& file = File();
  if (file.AtEnd()) return std::nullopt;
  return SplitExportLine(file.ReadLineView());
}

void ExportReader::Close() {
  File().Close();
  file_.reset();
}

platform::TextFileReader& ExportReader::File() {
  if (!file_) throw platform::IoError(platform::IoCode::FileNotOpen);
  return *file_;
}

}  // namespace data
