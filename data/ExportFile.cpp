#include "data/ExportFile.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace data {

namespace {

constexpr int ReadingWidth = 5;

// Integers as plain decimal text, no leading zeros; to_chars ignores the locale.
void AppendInteger(std::string& text, std::int64_t value) {
  char digits[24];
  const auto result = std::to_chars(std::begin(digits), std::end(digits), value);
  text.append(digits, result.ptr);
}

// The reading is built from whole tenths so that no locale can turn the full stop into a comma.
void AppendReading(std::string& text, double reading) {
  const std::int64_t tenths = std::llround(reading * 10.0);
  char digits[32];
  char* end = digits;
  if (tenths < 0) *end++ = '-';
  const std::int64_t magnitude = tenths < 0 ? -tenths : tenths;
  end = std::to_chars(end, std::end(digits), magnitude / 10).ptr;
  *end++ = '.';
  *end++ = static_cast<char>('0' + magnitude % 10);
  const auto length = static_cast<int>(end - digits);
  if (length < ReadingWidth) text.append(static_cast<std::size_t>(ReadingWidth - length), ' ');
  text.append(digits, end);
}

void AppendExportLine(std::string& line, const SampleRow& row) {
  const logger::CalendarTime time = logger::StampToCalendar(row.Stamp);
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
    AppendReading(line, reading);
  }
  line += '\r';
}

}  // namespace

std::string FormatReading(double reading) {
  std::string text;
  AppendReading(text, reading);
  return text;
}

std::string ExportLine(const SampleRow& row) {
  std::string line;
  AppendExportLine(line, row);
  return line;
}

ExportFields SplitExportLine(std::string_view line) {
  ExportFields fields;
  for (int i = 0; i < ExportFieldTotal - 1; ++i) {
    const std::size_t tab = line.find('\t');
    if (tab == std::string_view::npos) {
      fields.Field[i] = line;
      return fields;
    }
    fields.Field[i] = line.substr(0, tab);
    line.remove_prefix(tab + 1);
  }
  fields.Field[ExportFieldTotal - 1] = line;
  return fields;
}

// ---------------------------------------------------------------------------------------------

void ExportWriter::Create(const std::string& path) { file_.emplace(path); }

void ExportWriter::WriteHeader() { File().Write(ExportHeaderLine); }

void ExportWriter::WriteRow(const SampleRow& row) {
  line_.clear();
  AppendExportLine(line_, row);
  File().Write(line_);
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
  file_->ReadLine(line_);
}

std::optional<ExportFields> ExportReader::NextFields() {
  platform::TextFileReader& file = File();
  if (file.AtEnd()) return std::nullopt;
  file.ReadLine(line_);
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
