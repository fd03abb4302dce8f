#pragma once
// The chart as a picture: every sensor of every open campaign over one time axis, a legend, axes
// and the visible range, drawn onto a canvas of the window layer, so the window, PNG and SVG get the
// same picture and the exports need no window. A series is drawn from its visible rows reduced to at
// most four points per pixel column, so a million rows pan as smoothly as a hundred.
//
// Time is absolute (the files' own clock) or, with aligned starts, the time since each campaign's
// first measurement, so campaigns from different months lie over each other.

#include <optional>
#include <string>
#include <vector>

#include "platform/window/Canvas.h"
#include "platform/window/Controls.h"
#include "viewer/ViewRows.h"
#include "viewer/ViewStats.h"

namespace viewer {

using platform::Canvas;
using platform::Colour;
using platform::PointF;
using platform::RectF;

struct Span {
  double From = 0.0;
  double To = 1.0;
  [[nodiscard]] double Length() const { return To - From; }
  friend bool operator==(const Span&, const Span&) = default;
};

// Where the parts of the chart lie in a picture of a given size.
struct ChartLayout {
  RectF Area;
  RectF Title;  // empty when the picture has no title
  RectF Plot;
  std::vector<RectF> LegendItems;  // one per series, in series order
  double LineHeight = 0.0;
  // The legend item under a point, -1 for none.
  [[nodiscard]] int LegendItemAt(PointF point) const;
};

struct PaintStyle {
  // Antialiased lines, for exported pictures; the window draws faster without.
  bool Smooth = false;
  // A title line (the files' names) and the axis labels, for exported pictures.
  bool Titled = false;
};

// A time-axis tick: its time and its label's lines (the second may be empty).
struct TimeTick {
  double Time = 0;
  std::string Top;
  std::string Bottom;
};

// Ticks at round times at least MinimumTickSpacing pixels apart over a plot width in pixels. Absolute
// times: whole minutes, hours and days up to two weeks, beyond that the first days of months.
// Elapsed times (aligned starts): round hours and days since the start, labelled "6 h", "1 d 12 h".
[[nodiscard]] std::vector<TimeTick> TimeTicks(Span time, double width, bool elapsed);

struct ValueTicks {
  double First = 0;
  double Step = 1;
  int Count = 0;
  int Decimals = 0;
};
// Round values (1, 2 or 5 times a power of ten) about ValueTickSpacing pixels apart.
[[nodiscard]] ValueTicks ValueTicksFor(Span value, double height);

class ChartScene {
 public:
  struct Series {
    int CampaignIndex = 0;
    int Sensor = 0;  // 0 is sensor 1
    platform::Colour Colour;
    bool Visible = true;
    ExtremaIndex Extremes;  // of the sensor's readings
  };

  // Adds the campaign's four sensors as series; a column of zeros (a sensor not recorded) starts
  // hidden. The view is reset to show everything.
  void AddCampaign(Campaign campaign);
  // Removes the campaign read from the path, if one is open (the view is kept).
  void RemoveCampaign(const std::string& path);
  void Clear();
  [[nodiscard]] bool Empty() const { return campaigns_.empty(); }
  [[nodiscard]] const std::vector<Campaign>& Campaigns() const { return campaigns_; }
  [[nodiscard]] const std::vector<Series>& AllSeries() const { return series_; }
  // "Snímač 2", with several files "name.txt: Snímač 2".
  [[nodiscard]] std::string SeriesName(int series) const;
  // The file names of the open campaigns, joined by ", ".
  [[nodiscard]] std::string Title() const;
  void SetVisible(int series, bool visible);

  // Aligned starts: time since each campaign's first measurement instead of the files' clock. The
  // view is reset to show everything.
  void SetAlignedStarts(bool aligned);
  [[nodiscard]] bool AlignedStarts() const { return aligned_; }
  // What the time axis shows of a campaign's row time: the time itself, or the time since its start.
  [[nodiscard]] double ShownTime(int campaign, MinuteTime time) const;

  // The whole time of all campaigns and the values of the visible series, with a little room.
  void ResetView();
  // The values of the visible series, with the same room, the time in view kept.
  void FitValues();
  [[nodiscard]] Span TimeSpan() const { return time_; }
  [[nodiscard]] Span ValueSpan() const { return value_; }
  void SetView(Span time, Span value);

  // Zooms by factor (above 1 shows less) around a point given in pixels of the plot.
  void Zoom(double factor, PointF around, const RectF& plot, bool valuesToo);
  // Moves the view so that what was under one pixel is under another.
  void PanBy(PointF pixels, const RectF& plot);
  // Shows the part of the plot inside the rectangle (pixels; corners in any order).
  void ZoomToPixels(PointF corner, PointF opposite, const RectF& plot);

  // Where the parts lie in the area; the canvas measures the texts.
  [[nodiscard]] ChartLayout Layout(const RectF& area, Canvas& canvas, const PaintStyle& style) const;

  [[nodiscard]] double TimeAt(double x, const RectF& plot) const;
  [[nodiscard]] double ValueAt(double y, const RectF& plot) const;
  [[nodiscard]] double XOf(double time, const RectF& plot) const;
  [[nodiscard]] double YOf(double value, const RectF& plot) const;

  // Count, minimum, maximum and mean of the series' rows in the visible time.
  [[nodiscard]] SeriesStats VisibleStats(int series) const;

  struct PointRef {
    int SeriesIndex = -1;
    std::size_t Row = 0;
  };
  // The visible series' row drawn nearest to a pixel, within reach pixels.
  [[nodiscard]] std::optional<PointRef> NearestPoint(PointF pixel, const RectF& plot, double reach) const;
  // Where a row of a series is drawn.
  [[nodiscard]] PointF PixelOf(const PointRef& point, const RectF& plot) const;

  // Paints the whole area and gives the layout it painted.
  ChartLayout Paint(Canvas& canvas, const RectF& area, const PaintStyle& style) const;

 private:
  void PaintLegend(Canvas& canvas, const ChartLayout& layout) const;
  void PaintAxes(Canvas& canvas, const ChartLayout& layout, const PaintStyle& style) const;
  void PaintSeries(Canvas& canvas, const RectF& plot, const Series& series, bool smooth) const;
  // The visible time in a campaign's own clock.
  [[nodiscard]] Span CampaignTime(int campaign) const;

  std::vector<Campaign> campaigns_;
  std::vector<Series> series_;
  bool aligned_ = false;
  Span time_;
  Span value_;
};

// The chart's text font, the same on every system (Arial, or Liberation Sans with its metrics).
inline constexpr platform::Font ChartFont{platform::FontFace::Arial, 12, platform::FontStyle::Regular};
inline constexpr platform::Font TitleFont{platform::FontFace::Arial, 15, platform::FontStyle::Bold};

// The colour of the n-th series: sensors 1 to 4 of the first file, then those of the next, from a
// palette told apart by hue and lightness, also by colour-blind eyes.
[[nodiscard]] Colour SeriesColour(int index);

// Texts as the window shows them: "5.3.2004 9:07", "1 d 6:30" for elapsed times, and numbers with a
// decimal comma.
[[nodiscard]] std::string DateTimeLabel(MinuteTime time);
[[nodiscard]] std::string ElapsedLabel(double minutes);
[[nodiscard]] std::string NumberLabel(double value, int decimals);

}  // namespace viewer
