#include "data/ExportFile.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace data {

namespace {

constexpr std::size_t ReadingWidth = 5;
// Beyond any reading of a sample table; keeps the conversion to an integer defined for any double.
constexpr double MaxTenths = 1e18;

// Integers as plain decimal text, no leading zeros; to_chars ignores the locale.
void AppendInteger(std::string& text, int value) {
  char digits[12];
  text.append(digits, std::to_chars(digits, std::end(digits), value).ptr);
}

}  // namespace

std::string FormatReading(double reading) {
  // Whole tenths, a half rounded away from zero; the text is made from that integer, so no locale
  // can turn the full stop into a comma.
  const double tenths = std::round(reading * 10.0);
  const auto magnitude = static_cast<std::uint64_t>(std::fmin(std::fabs(tenths), MaxTenths));
  std::string text;
  if (tenths < 0) text += '-';
  text += std::to_string(magnitude / 10);  // to_string of an integer ignores the locale
  text += '.';
  text += static_cast<char>('0' + magnitude % 10);
  if (text.size() < ReadingWidth) text.insert(0, ReadingWidth - text.size(), ' ');
  return text;
}

std::string ExportLine(const SampleRow& row) {
  const logger::CalendarTime time = logger::StampToCalendar(row.Stamp);
  std::string line;
  line.reserve(64);  // room for the usual line
  AppendInteger(line, time.Day);
  line += '.';
  AppendInteger(line, time.Month);
  line += '.';
  AppendInteger(line, time.Year);
  line += '\t';
  AppendInteger(line, time.Hour);
  line += ':';
  AppendInteger(line, time.Minute);
  for (double reading : row.Reading) {
    line += '\t';
    line += FormatReading(reading);
  }
  line += '\r';
  return line;
}

ExportFields SplitExportLine(std::string_view line) {
  // Each of the first five TABs ends a field; field 6 takes the rest of the line, TABs and all.
  // Fields after the last TAB of a short line stay empty.
  ExportFields fields;
  int field = 0;
  std::size_t start = 0;
  for (std::size_t at = 0; at < line.size() && field < ExportFieldTotal - 1; ++at) {
    if (line[at] != '\t') continue;
    fields.Field[field++] = line.substr(start, at - start);
    start = at + 1;
  }
  fields.Field[field] = line.substr(start);
  return fields;
}

// ---------------------------------------------------------------------------------------------

void WriteExportFile(const SampleTable& table, const std::string& path, platform::ExistingFile existing) {
  platform::TextFileWriter file = platform::TextFileWriter::Replacing(path, existing);
  file.Write(ExportHeaderLine);
  for (const SampleRow& row : table.Rows) file.Write(ExportLine(row));
  file.Close();
}

// ---------------------------------------------------------------------------------------------

void ExportReader::Open(const std::string& path) {
  file_.emplace(path);
  (void)file_->ReadLine();
}

std::optional<ExportFields> ExportReader::NextFields() {
  if (tooLong_ || File().AtEnd()) return std::nullopt;
  if (!File().ReadLine(line_, longestLine_)) {
    tooLong_ = true;
    return std::nullopt;
  }
  return SplitExportLine(line_);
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
