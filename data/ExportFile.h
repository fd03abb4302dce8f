#pragma once
// The export file: a header line and one TAB-separated line per sample row, each line ended by CR
// alone, readings with a full stop whatever the locale. Written by WriteExportFile, read back by
// ExportReader.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "data/SampleTable.h"
#include "platform/files/TextFile.h"

namespace data {

inline constexpr std::string_view ExportHeaderLine = "De-Me-Ro\tHo:Mi\tsnim1\tsnim2\tsnim3\tsnim4\r";
inline constexpr int ExportFieldTotal = 6;
// Longer than any line of an export file, with room for readings far beyond a logger's and for
// blanks before them: a reader that stops there never holds more of an endless line.
inline constexpr std::size_t LongestExportLine = 256;

// One data line as it stands in the file: date, time and the four reading texts, untrimmed.
struct ExportFields {
  std::array<std::string, ExportFieldTotal> Field;  // Field[0] is field 1, the date
  friend bool operator==(const ExportFields&, const ExportFields&) = default;
};

// A reading with one decimal, rounded half away from zero, right-aligned in 5 characters; longer
// texts stay whole. Meant for readings of a sample table; sizes beyond 10^17 are not written true.
[[nodiscard]] std::string FormatReading(double reading);

// The data line of a row, CR included.
[[nodiscard]] std::string ExportLine(const SampleRow& row);

// Splits a line (without its CR) at its first five TABs; field 6 keeps any further TAB. Fields
// missing from a line with fewer TABs are empty.
[[nodiscard]] ExportFields SplitExportLine(std::string_view line);

// Writes the table's export file: the header line and a line per row. The file is written beside the
// target and takes its name only when whole (see TextFileWriter::Replacing), so a failure leaves the
// target as it was; with Keep, a file that appeared at the target meanwhile stays. Throws IoError.
// Every export file of a read-out is written here, so all of them hold the same bytes.
void WriteExportFile(const SampleTable& table, const std::string& path, platform::ExistingFile existing);

class ExportReader {
 public:
  // Lines of any length, as the save window reads back what it wrote.
  ExportReader() = default;
  // Stops at the first line longer than longestLine instead.
  explicit ExportReader(std::size_t longestLine) : longestLine_(longestLine) {}

  // Opens the file and passes over its first line, whatever it holds.
  void Open(const std::string& path);
  // The fields of the next line, or nothing at the end of the text and at a line that is too long.
  [[nodiscard]] std::optional<ExportFields> NextFields();
  // Whether NextFields stopped at a line that is too long.
  [[nodiscard]] bool StoppedAtLongLine() const { return tooLong_; }
  void Close();

 private:
  platform::TextFileReader& File();

  std::size_t longestLine_ = std::string::npos;
  std::optional<platform::TextFileReader> file_;
  std::string line_;  // the line being split, its storage kept from line to line
  bool tooLong_ = false;
};

}  // namespace data
