#pragma once
// The chart as a picture: every sensor of every open campaign over one time axis, a legend, axes
// and the visible range. Painted with QPainter alone, so the window, PNG and SVG get the same
// picture and the exports need no window. A series is drawn from its visible rows reduced to at
// most four points per pixel column, so a million rows pan as smoothly as a hundred.

#include <optional>
#include <vector>

#include <QColor>
#include <QPointF>
#include <QRectF>
#include <QString>

#include "viewer/ViewRows.h"
#include "viewer/ViewStats.h"

class QPainter;

namespace viewer {

struct Span {
  double From = 0.0;
  double To = 1.0;
  [[nodiscard]] double Length() const { return To - From; }
};

class ChartScene {
 public:
  struct Series {
    int CampaignIndex = 0;
    int Sensor = 0;  // 0 is sensor 1
    QColor Colour;
    bool Visible = true;
    ExtremaIndex Extremes;  // of the sensor's readings
  };

  // Adds the campaign's four sensors as series; a column of zeros (a sensor not recorded) starts
  // hidden. The view is reset to show everything.
  void AddCampaign(Campaign campaign);
  void Clear();
  [[nodiscard]] bool Empty() const { return campaigns_.empty(); }
  [[nodiscard]] const std::vector<Campaign>& Campaigns() const { return campaigns_; }
  [[nodiscard]] const std::vector<Series>& AllSeries() const { return series_; }
  [[nodiscard]] QString SeriesName(int series) const;
  void SetVisible(int series, bool visible);

  // The whole time of all campaigns and the values of the visible series, with a little room.
  void ResetView();
  [[nodiscard]] Span TimeSpan() const { return time_; }
  [[nodiscard]] Span ValueSpan() const { return value_; }
  void SetView(Span time, Span value);

  // Zooms by factor (above 1 shows less) around a point given in pixels of the plot.
  void Zoom(double factor, QPointF around, const QRectF& plot, bool valuesToo);
  // Moves the view so that what was under one pixel is under another.
  void PanBy(QPointF pixels, const QRectF& plot);
  // Shows the part of the plot inside the rectangle (pixels).
  void ZoomToPixels(const QRectF& rectangle, const QRectF& plot);

  // Where the plot lies inside the picture, and where each legend item does.
  [[nodiscard]] QRectF PlotArea(const QRectF& area) const;
  [[nodiscard]] std::vector<QRectF> LegendItems(const QRectF& area) const;
  [[nodiscard]] int LegendItemAt(QPointF point, const QRectF& area) const;

  [[nodiscard]] double TimeAt(double x, const QRectF& plot) const;
  [[nodiscard]] double ValueAt(double y, const QRectF& plot) const;
  [[nodiscard]] double XOf(double time, const QRectF& plot) const;
  [[nodiscard]] double YOf(double value, const QRectF& plot) const;

  // Count, minimum, maximum and mean of the series' rows in the visible time.
  [[nodiscard]] SeriesStats VisibleStats(int series) const;

  struct PointRef {
    int SeriesIndex = -1;
    std::size_t Row = 0;
  };
  // The visible series' row drawn nearest to a pixel, within reach pixels.
  [[nodiscard]] std::optional<PointRef> NearestPoint(QPointF pixel, const QRectF& plot, double reach) const;

  // smooth: antialiased lines, for exported pictures; the window draws faster without.
  void Paint(QPainter& painter, const QRectF& area, bool smooth) const;

 private:
  void PaintLegend(QPainter& painter, const QRectF& area) const;
  void PaintAxes(QPainter& painter, const QRectF& plot) const;
  void PaintSeries(QPainter& painter, const QRectF& plot, const Series& series, bool smooth) const;

  std::vector<Campaign> campaigns_;
  std::vector<Series> series_;
  Span time_;
  Span value_;
};

// Texts as the window shows them: "5.3.2004 9:07" and numbers with a decimal comma.
[[nodiscard]] QString DateTimeLabel(MinuteTime time);
[[nodiscard]] QString NumberLabel(double value, int decimals);

}  // namespace viewer
