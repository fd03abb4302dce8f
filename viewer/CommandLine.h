#pragma once
// The viewer's command line: files to open, and the exports that run without a window.

#include <string>
#include <vector>

namespace viewer {

namespace ExitCode {
inline constexpr int Done = 0;
inline constexpr int Unexpected = 1;
inline constexpr int WrongCommandLine = 2;
inline constexpr int FileNotRead = 3;     // missing, unreadable, not an export file, a line not a row
inline constexpr int OutputNotWritten = 4;
}  // namespace ExitCode

struct ViewerOptions {
  std::vector<std::string> Files;
  std::string PngOut;
  std::string SvgOut;
  std::string PdfOut;
  std::string CsvOut;
  std::string ExcelCsvOut;
  bool Help = false;
  // An export was asked for: the program writes it and ends, showing no window.
  [[nodiscard]] bool Headless() const {
    return !PngOut.empty() || !SvgOut.empty() || !PdfOut.empty() || !CsvOut.empty() || !ExcelCsvOut.empty();
  }
};

struct ParsedCommandLine {
  ViewerOptions Options;
  std::string Error;  // Czech, empty when the command line is right
};

// The arguments after the program's name.
[[nodiscard]] ParsedCommandLine ParseCommandLine(const std::vector<std::string>& arguments);

[[nodiscard]] std::string UsageText();

}  // namespace viewer
