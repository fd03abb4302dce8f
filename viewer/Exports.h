#pragma once
// The chart as PNG and SVG pictures, the data as CSV, and the exports the command line asks for
// without a window.

#include <string>
#include <vector>

#include <QSize>
#include <QString>

#include "viewer/CommandLine.h"
#include "viewer/CsvExport.h"

namespace viewer {

class ChartScene;

inline constexpr QSize ExportPictureSize{1200, 700};

// Each gives back an empty text when the file was written, else a Czech message naming it and the
// reason. Paths are the system's bytes, kept as they are (on Linux a name need not be UTF-8).
[[nodiscard]] std::string SavePng(const ChartScene& scene, const std::string& path, QSize size = ExportPictureSize);
[[nodiscard]] std::string SaveSvg(const ChartScene& scene, const std::string& path, QSize size = ExportPictureSize);
[[nodiscard]] std::string SaveCsv(const std::vector<const Campaign*>& campaigns, const std::string& path,
                                  CsvForm form);

// Reads the files and writes the exports the options name; messages go to standard error. Pictures
// are painted on Qt's offscreen platform, so no display is needed. Gives the exit status.
[[nodiscard]] int RunHeadless(const ViewerOptions& options, int argc, char** argv);

}  // namespace viewer
