/*
 * Lays out a single A4 page of measurement report. It has a title, a block of facts for each of
 * the first two campaigns, and one fitted line naming any further files. The chart is painted at
 * 800×560 units and scaled to the content width, followed by a statistics table of the visible
 * series and a grey footer. Everything is drawn through one PdfCanvas in page points from the top
 * left, with y advancing by the height each part returns or adds. The result is the bytes of the
 * whole PDF file.
 */
#include "viewer/PdfReport.h"

#include <cmath>
#include <vector>

#include "data/ReadoutJournal.h"
#include "platform/files/TextFile.h"
#include "platform/text/Utf8.h"
#include "viewer/ChartScene.h"
#include "viewer/PdfCanvas.h"

namespace viewer {

namespace {

using platform::Colour;
using platform::Font;
using platform::FontFace;
using platform::FontStyle;
using platform::RectF;

constexpr double Margin = 42.0;
constexpr double ContentWidth = A4Width - 2 * Margin;
// The chart is laid out as a picture of this many units and scaled onto the page's width, so its
// fonts, lines and thinning keep the proportions of the PNG export.
constexpr double ChartUnitsWide = 800.0;
constexpr double ChartUnitsHigh = 560.0;

constexpr Font TitleFace{FontFace::Arial, 18, FontStyle::Bold};
constexpr Font LabelFace{FontFace::Arial, 10, FontStyle::Bold};
constexpr Font ValueFace{FontFace::Arial, 10, FontStyle::Regular};
constexpr Font TableHeadFace{FontFace::Arial, 8, FontStyle::Bold};
constexpr Font TableFace{FontFace::Arial, 8, FontStyle::Regular};
constexpr Font FooterFace{FontFace::Arial, 8, FontStyle::Regular};
constexpr Colour Ink{0, 0, 0};
constexpr Colour Grey{110, 110, 110};
// Campaigns beyond these get one line naming them instead of a header block each.
constexpr int HeaderBlocks = 2;

std::string FileNameOf(const std::string& path) { return platform::Utf8Of(platform::PathOf(path).filename()); }

// A reading of a coarse campaign is an even number of tenths up to 51,0 %.
bool FitsCoarseSteps(double reading) {
  const long long tenths = std::llround(reading * 10);
  // Example: 51,0 gives 510, which is even and within the limit, so it fits. 51,2 gives 512, which
  // is over the limit, and 12,3 gives 123, which is odd.
  return tenths % 2 == 0 && tenths <= 510;
}

// The text cut with "…" so that it fits the width in the canvas's font.
std::string Fitted(PdfCanvas& canvas, std::string text, double width) {
  if (canvas.MeasureText(text).Width <= width) return text;
  while (!text.empty() && canvas.MeasureText(text + "…").Width > width) {
    // After a byte is removed, the text is cut back to whole characters, so a multibyte letter is
    // never split. If nothing fits, only "…" remains.
    text.pop_back();
    text.resize(platform::WholeCharactersLength(text));
  }
  return text + "…";
}

void TextAt(PdfCanvas& canvas, double x, double y, const Font& font, const std::string& text, Colour colour = Ink) {
  canvas.SetFont(font);
  canvas.Text({x, y}, text, colour);
}

void TextRightAt(PdfCanvas& canvas, double right, double y, const Font& font, const std::string& text) {
  canvas.SetFont(font);
  canvas.Text({right - canvas.MeasureText(text).Width, y}, text, Ink);
}

// The header lines of one campaign; gives the height used.
double PaintFacts(PdfCanvas& canvas, const CampaignFacts& facts, double top) {
  const std::pair<const char*, std::string> lines[] = {
      {"Soubor", facts.FileName},
      {"Začátek měření", facts.Start},
      {"Interval", facts.Interval},
      {"Snímače", facts.Sensors},
      {"Rozlišení", facts.Resolution},
      {"Počet měření", facts.Count},
      {"Baterie", "není v souboru uvedena"},
      {"Čas vyčtení", facts.ReadoutTime.empty() ? "neznámý" : facts.ReadoutTime},
  };
  constexpr double LineStep = 13.0;
  constexpr double ValueColumn = 110.0;
  double y = top;
  for (const auto& [label, value] : lines) {
    TextAt(canvas, Margin, y, LabelFace, std::string(label) + ":");
    // Fitted measures in the canvas's current font, and its argument is evaluated before TextAt
    // sets the font, so the value face is set here first.
    canvas.SetFont(ValueFace);
    TextAt(canvas, Margin + ValueColumn, y, ValueFace, Fitted(canvas, value, ContentWidth - ValueColumn));
    y += LineStep;
  }
  // The eight lines at 13 points give 104.
  return y - top;
}

// One row per shown series: its colour, name, first and last time, minimum, maximum, mean, count.
double PaintTable(PdfCanvas& canvas, const ChartScene& scene, double top) {
  constexpr double RowStep = 12.0;
  // Left edges of the name and the two times, right edges of the four numbers.
  constexpr double NameLeft = 10.0, FirstLeft = 140.0, LastLeft = 225.0;
  // The last number column ends at the right margin.
  constexpr double NumberRights[] = {335.0, 390.0, 445.0, ContentWidth};
  const char* const numberHeads[] = {"Minimum %", "Maximum %", "Průměr %", "Počet hodnot"};

  TextAt(canvas, Margin + NameLeft, top, TableHeadFace, "Snímač");
  TextAt(canvas, Margin + FirstLeft, top, TableHeadFace, "První měření");
  TextAt(canvas, Margin + LastLeft, top, TableHeadFace, "Poslední měření");
  for (int i = 0; i < 4; ++i) TextRightAt(canvas, Margin + NumberRights[i], top, TableHeadFace, numberHeads[i]);
  canvas.SetPen(Grey, 0.5, platform::LineStyle::Solid);
  canvas.Line({Margin, top + RowStep}, {Margin + ContentWidth, top + RowStep});

  double y = top + RowStep + 3;
  const auto& all = scene.AllSeries();
  for (std::size_t index = 0; index < all.size(); ++index) {
    const ChartScene::Series& series = all[index];
    if (!series.Visible) continue;
    // CampaignIndex and Sensor select the readings the series shows, and the statistics span every
    // row of the campaign.
    const Campaign& campaign = scene.Campaigns()[static_cast<std::size_t>(series.CampaignIndex)];
    const SeriesStats stats = StatsOf(campaign.Reading[static_cast<std::size_t>(series.Sensor)], {0, campaign.Size()});
    canvas.FillRect({Margin, y + 2, 6, 6}, series.Colour, 1.0);
    canvas.SetFont(TableFace);
    TextAt(canvas, Margin + NameLeft, y, TableFace,
           Fitted(canvas, scene.SeriesName(static_cast<int>(index)), FirstLeft - NameLeft - 4));
    // A series with no values keeps only its swatch and name.
    if (stats.Count > 0) {
      TextAt(canvas, Margin + FirstLeft, y, TableFace, DateTimeLabel(campaign.Time.front()));
      TextAt(canvas, Margin + LastLeft, y, TableFace, DateTimeLabel(campaign.Time.back()));
      const std::string numbers[] = {NumberLabel(stats.Minimum, 1), NumberLabel(stats.Maximum, 1),
                                     NumberLabel(stats.Mean, 2), std::to_string(stats.Count)};
      for (int i = 0; i < 4; ++i) TextRightAt(canvas, Margin + NumberRights[i], y, TableFace, numbers[i]);
    }
    y += RowStep;
  }
  return y - top;
}

}  // namespace

CampaignFacts FactsOf(const ChartScene& scene, int index) {
  const Campaign& campaign = scene.Campaigns()[static_cast<std::size_t>(index)];
  CampaignFacts facts;
  facts.FileName = FileNameOf(campaign.Path);
  facts.Start = campaign.Size() > 0 ? DateTimeLabel(campaign.Time.front()) : "–";
  // The interval is taken from the first two times only, in minutes.
  facts.Interval = campaign.Size() > 1 ? std::to_string(campaign.Time[1] - campaign.Time[0]) + " min" : "–";
  bool coarse = true;
  for (int sensor = 0; sensor < SensorTotal; ++sensor) {
    // A sensor whose readings are all zero is counted as absent and takes no part in the
    // resolution check.
    if (campaign.AllZero(sensor)) continue;
    facts.Sensors += (facts.Sensors.empty() ? "" : ", ") + std::to_string(sensor + 1);
    for (const double reading : campaign.Reading[static_cast<std::size_t>(sensor)]) {
      if (!FitsCoarseSteps(reading)) {
        coarse = false;
        break;
      }
    }
  }
  if (facts.Sensors.empty()) facts.Sensors = "žádný";
  // The file does not say; readings off the 0,2 % steps prove the finer resolution.
  facts.Resolution = coarse ? "0,2 % (podle hodnot)" : "0,1 %";
  facts.Count = std::to_string(campaign.Size());
  // A file without a journal entry gets an empty time, which PaintFacts shows as "neznámý".
  facts.ReadoutTime = data::ReadoutTimeOfEntry(facts.FileName).value_or("");
  return facts;
}

std::string PdfReport(const ChartScene& scene, const std::string& version) {
  PdfCanvas canvas(A4Width, A4Height);
  // The title's top sits 8 points above the margin line.
  double y = Margin - 8;
  TextAt(canvas, Margin, y, TitleFace, "Protokol měření");
  y += 30;

  const int campaigns = static_cast<int>(scene.Campaigns().size());
  for (int index = 0; index < campaigns && index < HeaderBlocks; ++index) {
    y += PaintFacts(canvas, FactsOf(scene, index), y) + 6;
  }
  if (campaigns > HeaderBlocks) {
    std::string others;
    for (int index = HeaderBlocks; index < campaigns; ++index) {
      others += (others.empty() ? "" : ", ") + FileNameOf(scene.Campaigns()[static_cast<std::size_t>(index)].Path);
    }
    canvas.SetFont(ValueFace);
    TextAt(canvas, Margin, y, ValueFace, Fitted(canvas, "Další soubory: " + others, ContentWidth));
    y += 19;
  }

  // The scale is 511.28 / 800 ≈ 0.639, so the 560 units of chart take about 357.9 points of
  // height.
  const double scale = ContentWidth / ChartUnitsWide;
  canvas.Place({Margin, y}, scale);
  scene.Paint(canvas, {0, 0, ChartUnitsWide, ChartUnitsHigh}, PaintStyle{true, true});
  // Resetting the placement also ends any clip the chart left open, before the table is drawn in
  // plain page points.
  canvas.Place({0, 0}, 1.0);
  y += ChartUnitsHigh * scale + 14;

  PaintTable(canvas, scene, y);

  const std::string program = "terramigraph-view " + version;
  // The footer is placed 14 points below the top of the bottom margin, inside that margin.
  TextAt(canvas, Margin, A4Height - Margin + 14, FooterFace, "Vytvořil " + program + ".", Grey);
  return canvas.Document(program);
}

}  // namespace viewer
