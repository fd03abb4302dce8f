#include "viewer/ChartScene.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPainter>
#include <QLineF>
#include <QPolygonF>
#include <QVector>

namespace viewer {

namespace {

// Sensor colours for the first campaign, then one set per further campaign.
constexpr QRgb Palette[] = {0x1f5fbf, 0xd62728, 0x2ca02c, 0xff7f0e, 0x9467bd, 0x8c564b,
                            0xe377c2, 0x7f7f00, 0x17becf, 0x3f3f3f, 0x00007f, 0xbf00bf};
constexpr int PaletteSize = sizeof Palette / sizeof Palette[0];

constexpr double MinimumTimeSpan = 2.0;      // minutes
constexpr double MaximumTimeSpan = 1e9;      // minutes, some two thousand years
constexpr double MinimumValueSpan = 0.01;    // readings come in tenths
constexpr double MaximumValueSpan = 1e18;
constexpr double LeftMargin = 64;
constexpr double RightMargin = 16;
constexpr double SwatchSize = 12;
constexpr double MinimumTickSpacing = 90;    // pixels between time labels
constexpr double ValueTickSpacing = 40;      // pixels between value labels

QFont ChartFont() {
  QFont font = QGuiApplication::font();
  font.setPixelSize(12);
  return font;
}

double LineHeight() { return QFontMetricsF(ChartFont()).height(); }

Span Widened(Span span, double minimum, double maximum) {
  if (!std::isfinite(span.From) || !std::isfinite(span.To)) return {0.0, minimum};
  if (span.To < span.From) std::swap(span.From, span.To);
  const double middle = span.From / 2 + span.To / 2;
  const double length = std::clamp(span.Length(), minimum, maximum);
  return {middle - length / 2, middle + length / 2};
}

struct TimeTick {
  double Time = 0;
  QString Top;
  QString Bottom;
};

QString DateLabel(const CalendarMinute& when) {
  return QStringLiteral("%1.%2.%3").arg(when.Day).arg(when.Month).arg(when.Year);
}

QString ClockLabel(const CalendarMinute& when) {
  return QStringLiteral("%1:%2").arg(when.Hour).arg(when.Minute, 2, 10, QLatin1Char('0'));
}

// Ticks at round times at least MinimumTickSpacing pixels apart: whole minutes, hours and days up
// to two weeks, beyond that the first days of months.
std::vector<TimeTick> TimeTicks(Span time, double width) {
  constexpr double MinuteSteps[] = {1, 2, 5, 10, 15, 30, 60, 120, 180, 360, 720, 1440, 2880, 10080, 20160};
  constexpr int MonthSteps[] = {1, 2, 3, 6, 12, 24, 60, 120, 240, 600, 1200, 2400, 6000};
  constexpr std::size_t MostTicks = 200;
  const double wanted = time.Length() / std::max(width, 1.0) * MinimumTickSpacing;
  std::vector<TimeTick> ticks;
  for (double step : MinuteSteps) {
    if (step < wanted) continue;
    for (double t = std::ceil(time.From / step) * step; t <= time.To && ticks.size() < MostTicks; t += step) {
      const CalendarMinute when = CalendarOf(static_cast<MinuteTime>(t));
      if (step < 1440) ticks.push_back({t, ClockLabel(when), DateLabel(when)});
      else ticks.push_back({t, DateLabel(when), {}});
    }
    return ticks;
  }
  const double wantedMonths = wanted / (1440 * 30.4);
  int months = MonthSteps[std::size(MonthSteps) - 1];
  for (int step : MonthSteps) {
    if (step >= wantedMonths) {
      months = step;
      break;
    }
  }
  const CalendarMinute start = CalendarOf(static_cast<MinuteTime>(std::floor(time.From)));
  long long index = (static_cast<long long>(start.Year) * 12 + start.Month - 1 + months - 1) / months * months;
  for (; ticks.size() < MostTicks; index += months) {
    CalendarMinute when;
    when.Year = static_cast<int>(index / 12);
    when.Month = static_cast<int>(index % 12) + 1;
    if (when.Year > 9999) break;
    const double t = static_cast<double>(MinuteTimeOf(when));
    if (t > time.To) break;
    if (t >= time.From) ticks.push_back({t, DateLabel(when), {}});
  }
  return ticks;
}

struct ValueTicks {
  double Step = 1;
  int Decimals = 0;
};

ValueTicks ValueTicksFor(Span value, double height) {
  const double raw = value.Length() / std::max(height / ValueTickSpacing, 1.0);
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double normalised = raw / magnitude;
  const double factor = normalised <= 1 ? 1 : normalised <= 2 ? 2 : normalised <= 5 ? 5 : 10;
  ValueTicks ticks;
  ticks.Step = factor * magnitude;
  ticks.Decimals = std::clamp(static_cast<int>(-std::floor(std::log10(ticks.Step) + 1e-9)), 0, 6);
  return ticks;
}

}  // namespace

QString DateTimeLabel(MinuteTime time) {
  const CalendarMinute when = CalendarOf(time);
  return DateLabel(when) + QLatin1Char(' ') + ClockLabel(when);
}

QString NumberLabel(double value, int decimals) {
  QLocale czech(QLocale::Czech, QLocale::Czechia);
  czech.setNumberOptions(QLocale::OmitGroupSeparator);
  return czech.toString(value, 'f', decimals);
}

void ChartScene::AddCampaign(Campaign campaign) {
  const int index = static_cast<int>(campaigns_.size());
  for (int sensor = 0; sensor < SensorTotal; ++sensor) {
    Series series;
    series.CampaignIndex = index;
    series.Sensor = sensor;
    series.Colour = QColor::fromRgb(Palette[(index * SensorTotal + sensor) % PaletteSize]);
    series.Visible = !campaign.AllZero(sensor);
    series.Extremes = ExtremaIndex(campaign.Reading[sensor]);
    series_.push_back(series);
  }
  campaigns_.push_back(std::move(campaign));
  ResetView();
}

void ChartScene::Clear() {
  campaigns_.clear();
  series_.clear();
  ResetView();
}

QString ChartScene::SeriesName(int series) const {
  const Series& s = series_[series];
  const QString sensor = QStringLiteral("Snímač %1").arg(s.Sensor + 1);
  if (campaigns_.size() < 2) return sensor;
  const std::string file = std::filesystem::path(campaigns_[s.CampaignIndex].Path).filename().string();
  return QString::fromUtf8(file.data(), static_cast<qsizetype>(file.size())) + QStringLiteral(": ") + sensor;
}

void ChartScene::SetVisible(int series, bool visible) { series_[series].Visible = visible; }

void ChartScene::ResetView() {
  double first = std::numeric_limits<double>::infinity();
  double last = -first;
  for (const Campaign& campaign : campaigns_) {
    if (campaign.Time.empty()) continue;
    first = std::min(first, static_cast<double>(campaign.Time.front()));
    last = std::max(last, static_cast<double>(campaign.Time.back()));
  }
  double lowest = std::numeric_limits<double>::infinity();
  double highest = -lowest;
  for (const Series& series : series_) {
    if (!series.Visible) continue;
    const std::vector<double>& values = campaigns_[series.CampaignIndex].Reading[series.Sensor];
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    if (low == values.end()) continue;
    lowest = std::min(lowest, *low);
    highest = std::max(highest, *high);
  }
  if (first > last) first = last = 0;  // nothing to show: today's epoch is as good as any
  if (lowest > highest) lowest = highest = 0;
  const double room = (highest - lowest) * 0.05;
  SetView({first, last}, {lowest - room, highest + room});
}

void ChartScene::SetView(Span time, Span value) {
  time_ = Widened(time, MinimumTimeSpan, MaximumTimeSpan);
  value_ = Widened(value, MinimumValueSpan, MaximumValueSpan);
}

void ChartScene::Zoom(double factor, QPointF around, const QRectF& plot, bool valuesToo) {
  const double t = TimeAt(around.x(), plot);
  const double v = ValueAt(around.y(), plot);
  Span time{t - (t - time_.From) / factor, t + (time_.To - t) / factor};
  Span value = value_;
  if (valuesToo) value = {v - (v - value_.From) / factor, v + (value_.To - v) / factor};
  // A zoom that would pass the limits keeps the point under the mouse where it is.
  if (time.Length() < MinimumTimeSpan || time.Length() > MaximumTimeSpan) time = time_;
  SetView(time, value);
}

void ChartScene::PanBy(QPointF pixels, const QRectF& plot) {
  const double dt = pixels.x() / std::max(plot.width(), 1.0) * time_.Length();
  const double dv = pixels.y() / std::max(plot.height(), 1.0) * value_.Length();
  SetView({time_.From - dt, time_.To - dt}, {value_.From + dv, value_.To + dv});
}

void ChartScene::ZoomToPixels(const QRectF& rectangle, const QRectF& plot) {
  const QRectF r = rectangle.normalized();
  SetView({TimeAt(r.left(), plot), TimeAt(r.right(), plot)}, {ValueAt(r.bottom(), plot), ValueAt(r.top(), plot)});
}

std::vector<QRectF> ChartScene::LegendItems(const QRectF& area) const {
  const QFontMetricsF metrics(ChartFont());
  const double height = metrics.height() + 4;
  std::vector<QRectF> items;
  double x = area.left() + LeftMargin;
  double y = area.top() + 6;
  for (int i = 0; i < static_cast<int>(series_.size()); ++i) {
    const double width = SwatchSize + 6 + metrics.horizontalAdvance(SeriesName(i)) + 8;
    if (x + width > area.right() - RightMargin && x > area.left() + LeftMargin) {
      x = area.left() + LeftMargin;
      y += height;
    }
    items.emplace_back(x, y, width, height);
    x += width + 12;
  }
  return items;
}

int ChartScene::LegendItemAt(QPointF point, const QRectF& area) const {
  const std::vector<QRectF> items = LegendItems(area);
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    if (items[i].contains(point)) return i;
  }
  return -1;
}

QRectF ChartScene::PlotArea(const QRectF& area) const {
  const std::vector<QRectF> items = LegendItems(area);
  const double top = (items.empty() ? area.top() : items.back().bottom()) + 10;
  const double bottom = area.bottom() - 2 * LineHeight() - 10;
  return QRectF(QPointF(area.left() + LeftMargin, top),
                QPointF(std::max(area.right() - RightMargin, area.left() + LeftMargin + 1), std::max(bottom, top + 1)));
}

double ChartScene::TimeAt(double x, const QRectF& plot) const {
  return time_.From + (x - plot.left()) / std::max(plot.width(), 1.0) * time_.Length();
}

double ChartScene::ValueAt(double y, const QRectF& plot) const {
  return value_.From + (plot.bottom() - y) / std::max(plot.height(), 1.0) * value_.Length();
}

double ChartScene::XOf(double time, const QRectF& plot) const {
  return plot.left() + (time - time_.From) / time_.Length() * plot.width();
}

double ChartScene::YOf(double value, const QRectF& plot) const {
  return plot.bottom() - (value - value_.From) / value_.Length() * plot.height();
}

SeriesStats ChartScene::VisibleStats(int series) const {
  const Series& s = series_[series];
  const Campaign& campaign = campaigns_[s.CampaignIndex];
  return StatsOf(campaign.Reading[s.Sensor], RowsWithin(campaign.Time, time_.From, time_.To));
}

std::optional<ChartScene::PointRef> ChartScene::NearestPoint(QPointF pixel, const QRectF& plot, double reach) const {
  std::optional<PointRef> nearest;
  double best = reach;
  for (int i = 0; i < static_cast<int>(series_.size()); ++i) {
    const Series& s = series_[i];
    if (!s.Visible) continue;
    const Campaign& campaign = campaigns_[s.CampaignIndex];
    // Rows drawn within reach of the pixel's column, then the one nearest in both directions.
    const RowRange rows = RowsWithin(campaign.Time, TimeAt(pixel.x() - reach, plot), TimeAt(pixel.x() + reach, plot));
    for (std::size_t row = rows.First; row < rows.Last; ++row) {
      const double distance = std::hypot(XOf(static_cast<double>(campaign.Time[row]), plot) - pixel.x(),
                                         YOf(campaign.Reading[s.Sensor][row], plot) - pixel.y());
      if (distance <= best) {
        best = distance;
        nearest = PointRef{i, row};
      }
    }
  }
  return nearest;
}

void ChartScene::Paint(QPainter& painter, const QRectF& area, bool smooth) const {
  painter.save();
  painter.fillRect(area, Qt::white);
  painter.setFont(ChartFont());
  painter.setRenderHint(QPainter::Antialiasing, smooth);
  PaintLegend(painter, area);
  const QRectF plot = PlotArea(area);
  PaintAxes(painter, plot);
  if (campaigns_.empty()) {
    painter.setPen(Qt::darkGray);
    painter.drawText(plot, Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("Žádná data: otevřete uložený soubor (Ctrl+O) nebo jej přetáhněte sem."));
  }
  painter.setClipRect(plot);
  for (const Series& series : series_) {
    if (series.Visible) PaintSeries(painter, plot, series, smooth);
  }
  painter.restore();
}

void ChartScene::PaintLegend(QPainter& painter, const QRectF& area) const {
  const std::vector<QRectF> items = LegendItems(area);
  for (int i = 0; i < static_cast<int>(items.size()); ++i) {
    const Series& series = series_[i];
    const QRectF& item = items[i];
    const QRectF swatch(item.left(), item.center().y() - SwatchSize / 2, SwatchSize, SwatchSize);
    painter.setPen(QPen(series.Colour, 1));
    painter.setBrush(series.Visible ? QBrush(series.Colour) : QBrush(Qt::NoBrush));
    painter.drawRect(swatch);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(series.Visible ? QColor(Qt::black) : QColor(Qt::gray));
    painter.drawText(item.adjusted(SwatchSize + 6, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, SeriesName(i));
  }
}

void ChartScene::PaintAxes(QPainter& painter, const QRectF& plot) const {
  const QPen grid(QColor(225, 225, 225), 0);
  const QPen text(Qt::black);
  const double line = LineHeight();

  for (const TimeTick& tick : TimeTicks(time_, plot.width())) {
    const double x = XOf(tick.Time, plot);
    painter.setPen(grid);
    painter.drawLine(QPointF(x, plot.top()), QPointF(x, plot.bottom()));
    painter.setPen(text);
    const QRectF top(x - 60, plot.bottom() + 4, 120, line);
    painter.drawText(top, Qt::AlignHCenter | Qt::AlignTop, tick.Top);
    if (!tick.Bottom.isEmpty()) painter.drawText(top.translated(0, line), Qt::AlignHCenter | Qt::AlignTop, tick.Bottom);
  }

  const ValueTicks ticks = ValueTicksFor(value_, plot.height());
  int drawn = 0;
  for (double v = std::ceil(value_.From / ticks.Step) * ticks.Step; v <= value_.To && drawn < 100;
       v += ticks.Step, ++drawn) {
    const double y = YOf(v, plot);
    painter.setPen(grid);
    painter.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    painter.setPen(text);
    painter.drawText(QRectF(plot.left() - LeftMargin, y - line / 2, LeftMargin - 6, line),
                     Qt::AlignRight | Qt::AlignVCenter, NumberLabel(std::abs(v) < ticks.Step / 2 ? 0.0 : v, ticks.Decimals));
  }
  painter.setPen(QPen(Qt::black, 0));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(plot);
}

void ChartScene::PaintSeries(QPainter& painter, const QRectF& plot, const Series& series, bool smooth) const {
  const Campaign& campaign = campaigns_[series.CampaignIndex];
  const std::vector<double>& values = campaign.Reading[series.Sensor];
  const int columns = static_cast<int>(std::ceil(plot.width()));
  QPen pen(series.Colour, smooth ? 2 : 1);
  pen.setCosmetic(true);
  painter.setPen(pen);

  // Many rows per pixel column: one vertical stroke per column over what its rows cover, which
  // draws what a line through every row would, at the cost of the columns, not of the rows.
  const RowRange visible = RowsWithin(campaign.Time, time_.From, time_.To);
  if (static_cast<double>(visible.Count()) > RowsPerColumnForSpans * columns) {
    QVector<QLineF> strokes;
    strokes.reserve(columns);
    for (const ColumnSpan& span :
         ColumnSpansOf(campaign.Time, values, series.Extremes, time_.From, time_.To, columns)) {
      const double x = plot.left() + span.Column + 0.5;
      const double top = YOf(span.High, plot);
      // A flat column still gets its pixel.
      strokes.append(QLineF(x, top, x, std::max(YOf(span.Low, plot), top + 1)));
    }
    painter.drawLines(strokes);
    return;
  }

  QPolygonF line;
  for (const TracePoint& point : TraceOf(campaign.Time, values, time_.From, time_.To)) {
    line.append(QPointF(XOf(point.Time, plot), YOf(point.Value, plot)));
  }
  // A thick line is filled as an outline, which costs more than linear time for a long
  // self-crossing line, so it is drawn in short pieces.
  const qsizetype piece = smooth ? 64 : line.size();
  for (qsizetype first = 0; first + 1 < line.size(); first += piece) {
    painter.drawPolyline(line.constData() + first, static_cast<int>(std::min(piece + 1, line.size() - first)));
  }
  // Few rows in sight: mark each, so single measurements show and a lone row is not invisible.
  if (static_cast<double>(line.size()) * 8 < plot.width()) {
    painter.setBrush(series.Colour);
    for (const QPointF& point : line) painter.drawEllipse(point, 2.5, 2.5);
    painter.setBrush(Qt::NoBrush);
  }
}

}  // namespace viewer
