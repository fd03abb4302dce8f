/*
 * Writes the chart as PNG or SVG and the readings as CSV, and runs the exports the command line
 * names. Each Save function returns an empty text on success or a Czech message, and never lets a
 * platform::IoError escape. PNG is painted into an in-memory picture and encoded; SVG is painted
 * into an SvgCanvas that measures text through a 1×1 picture. RunHeadless first reads every file,
 * then writes the CSV exports, and only then builds a drawing toolkit and a scene for the
 * pictures. The first failure prints its message and ends the run with its exit status.
 */
#include "viewer/Exports.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "platform/files/TextFile.h"
#include "platform/window/Canvas.h"
#include "viewer/ChartScene.h"
#include "viewer/SvgCanvas.h"

namespace viewer {

namespace {

std::string PictureFailure(const std::string& path, const std::string& reason) {
  return "Obrázek „" + path + "“ nelze uložit (" + reason + ").";
}

void PrintError(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

// Pictures are made in memory and then replace the file whole, as every file the program writes
// does: a failed export never leaves a cut picture or clobbers a FIFO, device or protected file.
std::string ReplaceWith(const std::string& path, std::string_view bytes) {
  try {
    platform::TextFileWriter file = platform::TextFileWriter::Replacing(path);
    file.Write(bytes);
    file.Close();
    return {};
  } catch (const platform::IoError& failure) {
    return PictureFailure(path, failure.what());
  }
}

constexpr PaintStyle ExportStyle{true, true};

// File names compared as Windows compares them, without regard to the case of ASCII letters.
bool SameName(std::string_view a, std::string_view b) {
  // Only the bytes A to Z are lowered, so other bytes, including UTF-8 letters, must match
  // exactly; ranges::equal also needs equal lengths.
  const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::ranges::equal(a, b, [&](char x, char y) { return lower(x) == lower(y); });
}

}  // namespace

std::string SuggestedExportName(const std::vector<std::string>& openPaths, const std::string& ending) {
  // With no file open there is no stem to take.
  if (openPaths.empty()) return "graf" + ending;
  const std::string stem = platform::Utf8Of(platform::PathOf(openPaths.front()).stem());
  const auto isOpen = [&](const std::string& name) {
    return std::ranges::any_of(openPaths, [&](const std::string& path) {
      return SameName(platform::Utf8Of(platform::PathOf(path).filename()), name);
    });
  };
  // Only the first file gives the stem, but every open file's name is checked. For example, with
  // "/d/pole.csv" open, ".csv" gives "pole-export.csv" and "-excel.csv" gives "pole-excel.csv".
  return isOpen(stem + ending) ? stem + "-export" + ending : stem + ending;
}

std::string SavePng(const ChartScene& scene, const std::string& path, PictureSize size) {
  platform::PictureCanvas picture(size.Width, size.Height);
  // A picture smaller than asked for means its pixels could not be allocated, so painting is not
  // attempted.
  if (picture.Width() != size.Width || picture.Height() != size.Height) {
    return PictureFailure(path, "na obrázek není dost paměti");
  }
  scene.Paint(picture.Draw(), {0, 0, static_cast<double>(size.Width), static_cast<double>(size.Height)}, ExportStyle);
  const std::string bytes = picture.PngBytes();
  if (bytes.empty()) return PictureFailure(path, "obrázek PNG se nepodařilo zakódovat");
  return ReplaceWith(path, bytes);
}

std::string SaveSvg(const ChartScene& scene, const std::string& path, PictureSize size) {
  // The 1×1 picture draws nothing into the file; it only lends its text measurement, so SVG text
  // is laid out as in the PNG.
  platform::PictureCanvas measure(1, 1);
  SvgCanvas svg(size.Width, size.Height, measure.Draw());
  scene.Paint(svg, {0, 0, static_cast<double>(size.Width), static_cast<double>(size.Height)}, ExportStyle);
  return ReplaceWith(path, svg.Document());
}

std::string SaveCsv(const std::vector<const Campaign*>& campaigns, const std::string& path, CsvForm form) {
  try {
    WriteCsv(path, campaigns, form);
    return {};
  } catch (const platform::IoError& failure) {
    return "Soubor „" + path + "“ nelze zapsat (" + failure.what() + ").";
  }
}

int RunHeadless(const ViewerOptions& options, int argc, char** argv) {
  std::vector<Campaign> campaigns;
  for (const std::string& path : options.Files) {
    LoadResult loaded = LoadCampaign(path);
    if (!loaded.Ok()) {
      PrintError(loaded.Error);
      return Code(ExitStatus::FileNotRead);
    }
    campaigns.push_back(std::move(loaded.Data));
  }
  // The pointers are taken only after every push_back, because a growing vector can move its
  // elements and leave earlier pointers dangling.
  std::vector<const Campaign*> all;
  for (const Campaign& campaign : campaigns) all.push_back(&campaign);

  for (const auto& [out, form] : {std::pair{options.CsvOut, CsvForm::Standard},
                                  std::pair{options.ExcelCsvOut, CsvForm::Excel}}) {
    if (out.empty()) continue;
    if (const std::string failure = SaveCsv(all, out, form); !failure.empty()) {
      PrintError(failure);
      return Code(ExitStatus::FileError);
    }
  }
  // With only CSV asked for, no drawing toolkit is created.
  if (options.PngOut.empty() && options.SvgOut.empty()) return Code(ExitStatus::Done);

  // Pictures need fonts and a paint engine, never a display.
  const platform::DrawingToolkit drawing(argc, argv);
  ChartScene scene;
  // The campaigns are moved into the scene only after the CSV files are written, since `all`
  // points into `campaigns` and the moved-from elements no longer hold the data.
  for (Campaign& campaign : campaigns) scene.AddCampaign(std::move(campaign));
  for (const auto& [out, svg] : {std::pair{options.PngOut, false}, std::pair{options.SvgOut, true}}) {
    if (out.empty()) continue;
    // The default PictureSize of 1200×700 is used, as no size comes from the command line.
    const std::string failure = svg ? SaveSvg(scene, out) : SavePng(scene, out);
    if (!failure.empty()) {
      PrintError(failure);
      return Code(ExitStatus::FileError);
    }
  }
  return Code(ExitStatus::Done);
}

}  // namespace viewer
