#include "viewer/Exports.h"

#include <cstdio>
#include <memory>
#include <string_view>

#include <QBuffer>
#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>

#include "platform/files/TextFile.h"
#include "viewer/ChartScene.h"

namespace viewer {

namespace {

std::string PictureFailure(const std::string& path, const std::string& reason) {
  return "Obrázek „" + path + "“ nelze uložit (" + reason + ").";
}

void PrintError(const std::string& text) { std::fprintf(stderr, "%s\n", text.c_str()); }

// Pictures are made in memory and then replace the file whole, as every file the program writes
// does: a failed export never leaves a cut picture or clobbers a FIFO, device or protected file.
std::string ReplaceWith(const std::string& path, const QByteArray& bytes) {
  try {
    platform::TextFileWriter file = platform::TextFileWriter::Replacing(path);
    file.Write(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    file.Close();
    return {};
  } catch (const platform::IoError& failure) {
    return PictureFailure(path, failure.what());
  }
}

}  // namespace

std::string SavePng(const ChartScene& scene, const std::string& path, QSize size) {
  QImage image(size, QImage::Format_RGB32);
  if (image.isNull()) return PictureFailure(path, "na obrázek není dost paměti");
  {
    QPainter painter(&image);
    scene.Paint(painter, QRectF(QPointF(0, 0), size), true);
  }
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!image.save(&buffer, "PNG")) return PictureFailure(path, "obrázek PNG se nepodařilo zakódovat");
  return ReplaceWith(path, bytes);
}

std::string SaveSvg(const ChartScene& scene, const std::string& path, QSize size) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QSvgGenerator generator;
  generator.setOutputDevice(&buffer);
  generator.setSize(size);
  generator.setViewBox(QRect(QPoint(0, 0), size));
  generator.setTitle(QStringLiteral("Terramigraph"));
  QPainter painter;
  if (!painter.begin(&generator)) return PictureFailure(path, "kreslení SVG se nepodařilo začít");
  scene.Paint(painter, QRectF(QPointF(0, 0), size), true);
  if (!painter.end()) return PictureFailure(path, "kreslení SVG se nepodařilo dokončit");
  return ReplaceWith(path, bytes);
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
      return ExitCode::FileNotRead;
    }
    campaigns.push_back(std::move(loaded.Data));
  }
  std::vector<const Campaign*> all;
  for (const Campaign& campaign : campaigns) all.push_back(&campaign);

  for (const auto& [out, form] : {std::pair{options.CsvOut, CsvForm::Standard},
                                  std::pair{options.ExcelCsvOut, CsvForm::Excel}}) {
    if (out.empty()) continue;
    if (const std::string failure = SaveCsv(all, out, form); !failure.empty()) {
      PrintError(failure);
      return ExitCode::OutputNotWritten;
    }
  }
  if (options.PngOut.empty() && options.SvgOut.empty()) return ExitCode::Done;

  // Pictures need fonts and a paint engine, never a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication toolkit(argc, argv);
  ChartScene scene;
  for (Campaign& campaign : campaigns) scene.AddCampaign(std::move(campaign));
  for (const auto& [out, svg] : {std::pair{options.PngOut, false}, std::pair{options.SvgOut, true}}) {
    if (out.empty()) continue;
    const std::string failure = svg ? SaveSvg(scene, out) : SavePng(scene, out);
    if (!failure.empty()) {
      PrintError(failure);
      return ExitCode::OutputNotWritten;
    }
  }
  return ExitCode::Done;
}

}  // namespace viewer
