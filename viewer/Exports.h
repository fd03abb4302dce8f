#pragma once
// The chart as PNG and SVG pictures, the data as CSV, and the exports the command line asks for
// without a window.

#include <string>
#include <vector>

#include "viewer/CommandLine.h"
#include "viewer/CsvExport.h"

namespace viewer {

class ChartScene;

struct PictureSize {
  int Width = 1200;
  int Height = 700;
};

// Each gives back an empty text when the file was written, else a Czech message naming it and the
// reason. Paths are the system's bytes, kept as they are (on Linux a name need not be UTF-8). Pictures
// carry the title and the axis labels; they need a Toolkit or a DrawingToolkit, never a display.
[[nodiscard]] std::string SavePng(const ChartScene& scene, const std::string& path, PictureSize size = {});
[[nodiscard]] std::string SaveSvg(const ChartScene& scene, const std::string& path, PictureSize size = {});
[[nodiscard]] std::string SaveCsv(const std::vector<const Campaign*>& campaigns, const std::string& path,
                                  CsvForm form);

// The name a save dialog offers for an export: the first open file's name with the ending (".png",
// "-excel.csv"), "graf" and the ending without one, and never the name of an open file, which the
// export would replace: "-export" goes before the ending then.
[[nodiscard]] std::string SuggestedExportName(const std::vector<std::string>& openPaths, const std::string& ending);

// Reads the files and writes the exports the options name; messages go to standard error. Pictures
// are drawn without a display. Gives the exit status.
[[nodiscard]] int RunHeadless(const ViewerOptions& options, int argc, char** argv);

}  // namespace viewer
