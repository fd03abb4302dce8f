#pragma once
// The viewer's command line: files to open, and the exports that run without a window.

#include <string>
#include <vector>

#include "tools/options/ExitStatus.h"

namespace viewer {

// The exit statuses all three programs share; the viewer gives Done, Unexpected, Usage, FileError (an
// export not written) and FileNotRead (missing, unreadable, not an export file, a line not a row).
using options::Code;
using options::ExitStatus;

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
