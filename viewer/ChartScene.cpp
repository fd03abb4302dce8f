/*
 * Keeps the opened save files (campaigns) with one series per sensor of each, plus a time span and
 * a value span for the view, and turns them into a laid-out, painted chart. AddCampaign,
 * RemoveCampaign and Clear change campaigns_ and series_ together: each series points into
 * campaigns_ by CampaignIndex, and each legend item stands for the series at the same position.
 * ResetView, the zooms and the pans all end in SetView, which keeps both spans finite, ordered and
 * within limits. With aligned starts, every campaign's times count from its own first row, and the
 * time axis shows elapsed time. Paint calls Layout and then draws the legend, axes and series into
 * the rectangles it gives, returning the layout so that clicks can be matched with LegendItemAt.
 */
#include "viewer/ChartScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>

#include "platform/files/TextFile.h"

namespace viewer {

namespace {

// The span limits are applied by Widened through SetView, so no zoom or pan can give an empty or
// endless axis.
constexpr double MinimumTimeSpan = 2.0;      // minutes
constexpr double MaximumTimeSpan = 1e9;      // minutes, some two thousand years
constexpr double MinimumValueSpan = 0.01;    // readings come in tenths
constexpr double MaximumValueSpan = 1e18;
// Pixels: the left margin holds the value labels, which are drawn right-aligned 6 px left of the
// plot, and the value axis's caption.
constexpr double LeftMargin = 64;
constexpr double RightMargin = 16;
constexpr double SwatchSize = 12;
constexpr double MinimumTickSpacing = 90;    // pixels between time labels
constexpr double ValueTickSpacing = 40;      // pixels between value labels
// Caps both tick loops, whatever the span and width, so a single paint never makes an unbounded
// number of labels.
constexpr std::size_t MostTimeTicks = 200;
constexpr int MostValueTicks = 100;

constexpr Colour White{255, 255, 255};
constexpr Colour Black{0, 0, 0};
constexpr Colour Grey{128, 128, 128};
constexpr Colour DarkGrey{96, 96, 96};
constexpr Colour GridGrey{225, 225, 225};

// Okabe and Ito's colours for colour-blind eyes, ordered so that the four sensors of one file differ
// most in hue and lightness; their yellow is darkened to stand out on white.
constexpr Colour Palette[] = {{0, 114, 178},  {213, 94, 0},   {0, 158, 115}, {204, 121, 167},
                              {230, 159, 0},  {86, 180, 233}, {0, 0, 0},     {160, 140, 0}};

// A non-finite end gives the bare minimum span from zero. Otherwise the span is ordered, and its
// length is clamped about its middle: 100 to 100 becomes 99 to 101 for the two-minute minimum. The
// middle is taken as halves summed so that huge ends cannot overflow.
Span Widened(Span span, double minimum, double maximum) {
  if (!std::isfinite(span.From) || !std::isfinite(span.To)) return {0.0, minimum};
  if (span.To < span.From) std::swap(span.From, span.To);
  const double middle = span.From / 2 + span.To / 2;
  const double length = std::clamp(span.Length(), minimum, maximum);
  return {middle - length / 2, middle + length / 2};
}

// Day, month and year unpadded, joined by dots.
std::string DateLabel(const CalendarMinute& when) {
  return std::to_string(when.Day) + '.' + std::to_string(when.Month) + '.' + std::to_string(when.Year);
}

// Hours unpadded and minutes in two digits, as in 7:05.
std::string ClockLabel(const CalendarMinute& when) {
  char text[16];
  std::snprintf(text, sizeof text, "%d:%02d", when.Hour, when.Minute);
  return text;
}

// wanted is the number of minutes that keeps labels 90 px apart. The first minute step at least
// that large is used, with ticks on its multiples. For example, 600 minutes over 900 px gives
// wanted 60 and a tick every hour. Steps under a day show the clock with the date beneath it;
// longer steps show the date alone.
std::vector<TimeTick> AbsoluteTicks(Span time, double wanted) {
  constexpr double MinuteSteps[] = {1, 2, 5, 10, 15, 30, 60, 120, 180, 360, 720, 1440, 2880, 10080, 20160};
  constexpr int MonthSteps[] = {1, 2, 3, 6, 12, 24, 60, 120, 240, 600, 1200, 2400, 6000};
  std::vector<TimeTick> ticks;
  for (double step : MinuteSteps) {
    if (step < wanted) continue;
    for (double t = std::ceil(time.From / step) * step; t <= time.To && ticks.size() < MostTimeTicks; t += step) {
      const CalendarMinute when = CalendarOf(static_cast<MinuteTime>(t));
      if (step < 1440) ticks.push_back({t, ClockLabel(when), DateLabel(when)});
      else ticks.push_back({t, DateLabel(when), {}});
    }
    // Only the first fitting minute step is used; month steps are tried only when wanted exceeds
    // two weeks.
    return ticks;
  }
  // Converts wanted into months at an average of 30.4 days each, so wanted 50000 minutes is about
  // 1.14 months and gives 2-month steps.
  const double wantedMonths = wanted / (1440 * 30.4);
  int months = MonthSteps[std::size(MonthSteps) - 1];
  for (int step : MonthSteps) {
    if (step >= wantedMonths) {
      months = step;
      break;
    }
  }
  const CalendarMinute start = CalendarOf(static_cast<MinuteTime>(std::floor(time.From)));
  // Counts months from year zero and rounds up to a multiple of the step: with 6-month steps,
  // index 24005 becomes (24005 + 5) / 6 * 6 = 24010.
  long long index = (static_cast<long long>(start.Year) * 12 + start.Month - 1 + months - 1) / months * months;
  for (; ticks.size() < MostTimeTicks; index += months) {
    CalendarMinute when;
    when.Year = static_cast<int>(index / 12);
    when.Month = static_cast<int>(index % 12) + 1;
    if (when.Year > 9999) break;
    const double t = static_cast<double>(MinuteTimeOf(when));
    if (t > time.To) break;
    // The first month start can fall before the view, so only those inside it are kept.
    if (t >= time.From) ticks.push_back({t, DateLabel(when), {}});
  }
  return ticks;
}

// Ticks on multiples of a step counted from zero elapsed time, labelled by ElapsedLabel. For
// example, wanted 100 minutes picks the 120-minute step, labelled "2 h", "4 h" and so on.
std::vector<TimeTick> ElapsedTicks(Span time, double wanted) {
  constexpr double Day = 1440;
  constexpr double MinuteSteps[] = {1, 2, 5, 10, 15, 30, 60, 120, 180, 360, 720, Day, 2 * Day, 7 * Day, 14 * Day,
                                    30 * Day, 60 * Day, 180 * Day, 365 * Day};
  double step = MinuteSteps[std::size(MinuteSteps) - 1];
  for (double candidate : MinuteSteps) {
    if (candidate >= wanted) {
      step = candidate;
      break;
    }
  }
  // Beyond the list: a whole number of years.
  if (step < wanted) step = std::ceil(wanted / step) * step;
  std::vector<TimeTick> ticks;
  for (double t = std::ceil(time.From / step) * step; t <= time.To && ticks.size() < MostTimeTicks; t += step) {
    ticks.push_back({t, ElapsedLabel(t), {}});
  }
  return ticks;
}

}  // namespace

// Gives the series index whose legend rectangle holds the point, or -1. Layout builds the items in
// series order, so the indices match.
int ChartLayout::LegendItemAt(PointF point) const {
  for (int i = 0; i < static_cast<int>(LegendItems.size()); ++i) {
    if (LegendItems[i].Contains(point)) return i;
  }
  return -1;
}

// The width is floored at one pixel so that a collapsed window divides by nothing smaller.
std::vector<TimeTick> TimeTicks(Span time, double width, bool elapsed) {
  const double wanted = time.Length() / std::max(width, 1.0) * MinimumTickSpacing;
  return elapsed ? ElapsedTicks(time, wanted) : AbsoluteTicks(time, wanted);
}

// The raw step is the span divided into 40-px bands, then rounded up to 1, 2, 5 or 10 times a
// power of ten. For example, a span of 100 over 400 px gives 10 bands, a raw step of 10, a step of
// 10 and no decimals; a span of 0.01 gives a step of 0.001 with 3 decimals.
ValueTicks ValueTicksFor(Span value, double height) {
  const double raw = value.Length() / std::max(height / ValueTickSpacing, 1.0);
  const double magnitude = std::pow(10.0, std::floor(std::log10(raw)));
  const double normalised = raw / magnitude;
  const double factor = normalised <= 1 ? 1 : normalised <= 2 ? 2 : normalised <= 5 ? 5 : 10;
  ValueTicks ticks;
  ticks.Step = factor * magnitude;
  // The 1e-9 stops an exact power of ten from flooring one decade too low and gaining a needless
  // decimal.
  ticks.Decimals = std::clamp(static_cast<int>(-std::floor(std::log10(ticks.Step) + 1e-9)), 0, 6);
  ticks.First = std::ceil(value.From / ticks.Step) * ticks.Step;
  // Counts the multiples from First up to To, with the tolerance keeping a tick that falls on To.
  // The count is clamped to between 0 and 100.
  const double count = std::floor((value.To - ticks.First) / ticks.Step + 1e-9) + 1;
  ticks.Count = static_cast<int>(std::clamp(count, 0.0, static_cast<double>(MostValueTicks)));
  return ticks;
}

// Wraps any index, even a negative one, into the eight palette entries: -1 gives ((-1 % 8) + 8) %
// 8 = 7.
Colour SeriesColour(int index) {
  constexpr int size = static_cast<int>(std::size(Palette));
  return Palette[((index % size) + size) % size];
}

std::string DateTimeLabel(MinuteTime time) {
  const CalendarMinute when = CalendarOf(time);
  return DateLabel(when) + ' ' + ClockLabel(when);
}

// Rounds to whole minutes and takes the sign from the rounded value. It prints days, then h:mm
// when minutes remain, otherwise whole hours. For example, 90 gives "1:30", 1440 gives "1 d", 1500
// gives "1 d 1 h", 0 gives "0 h" and -61 gives "-1:01".
std::string ElapsedLabel(double minutes) {
  const long long whole = std::llround(minutes);
  const long long all = std::llabs(whole);
  const long long days = all / 1440;
  const long long hours = all % 1440 / 60;
  const long long rest = all % 60;
  std::string text = whole < 0 ? "-" : "";
  if (days > 0) text += std::to_string(days) + " d";
  if (rest != 0) {
    char clock[16];
    std::snprintf(clock, sizeof clock, "%lld:%02lld", hours, rest);
    return text + (days > 0 ? " " : "") + clock;
  }
  if (hours != 0 || days == 0) text += (days > 0 ? " " : "") + std::to_string(hours) + " h";
  return text;
}

// Fixed decimals with a decimal comma. For example, -0.04 at one decimal prints as "-0,0" and is
// shown as "0,0".
std::string NumberLabel(double value, int decimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string label = text;
  std::replace(label.begin(), label.end(), '.', ',');
  // A value that rounds to zero is shown without a sign.
  if (label.front() == '-' && label.find_first_not_of("-0,") == std::string::npos) label.erase(0, 1);
  return label;
}

// Appends one series per sensor, numbered from the campaign's coming position. A sensor whose
// readings are all zero starts hidden. Extremes is built once here for the column spans in
// PaintSeries. ResetView then refits both spans, so adding a file drops the current zoom.
void ChartScene::AddCampaign(Campaign campaign) {
  const int index = static_cast<int>(campaigns_.size());
  for (int sensor = 0; sensor < SensorTotal; ++sensor) {
    Series series;
    series.CampaignIndex = index;
    series.Sensor = sensor;
    series.Colour = SeriesColour(index * SensorTotal + sensor);
    series.Visible = !campaign.AllZero(sensor);
    series.Extremes = ExtremaIndex(campaign.Reading[sensor]);
    series_.push_back(std::move(series));
  }
  campaigns_.push_back(std::move(campaign));
  ResetView();
}

// Only the first campaign with that path goes; an unknown path changes nothing. Later campaigns
// move down by one, so their series' indices do too. Colours are then given again by series
// position, the same as adding the remaining files in this order would give, since every campaign
// has SensorTotal series. The view is kept.
void ChartScene::RemoveCampaign(const std::string& path) {
  const auto found = std::find_if(campaigns_.begin(), campaigns_.end(), [&](const Campaign& c) { return c.Path == path; });
  if (found == campaigns_.end()) return;
  const int gone = static_cast<int>(found - campaigns_.begin());
  campaigns_.erase(found);
  std::erase_if(series_, [gone](const Series& s) { return s.CampaignIndex == gone; });
  for (int i = 0; i < static_cast<int>(series_.size()); ++i) {
    Series& series = series_[i];
    if (series.CampaignIndex > gone) --series.CampaignIndex;
    series.Colour = SeriesColour(i);
  }
}

void ChartScene::Clear() {
  campaigns_.clear();
  series_.clear();
  ResetView();
}

// Sensors are numbered from 1; once two or more files are open, the file's name comes first so
// that like sensors can be told apart.
std::string ChartScene::SeriesName(int series) const {
  const Series& s = series_[series];
  const std::string sensor = "Snímač " + std::to_string(s.Sensor + 1);
  if (campaigns_.size() < 2) return sensor;
  return platform::Utf8Of(platform::PathOf(campaigns_[s.CampaignIndex].Path).filename()) + ": " + sensor;
}

// File names joined by commas; empty with no campaign.
std::string ChartScene::Title() const {
  std::string title;
  for (const Campaign& campaign : campaigns_) {
    if (!title.empty()) title += ", ";
    title += platform::Utf8Of(platform::PathOf(campaign.Path).filename());
  }
  return title;
}

void ChartScene::SetVisible(int series, bool visible) { series_[series].Visible = visible; }

// Aligned and absolute times are different coordinates, so the old view means nothing after the
// switch.
void ChartScene::SetAlignedStarts(bool aligned) {
  aligned_ = aligned;
  ResetView();
}

// For example, with aligned starts, a first row at 1000 and a time of 1090, the result is 90.
double ChartScene::ShownTime(int campaign, MinuteTime time) const {
  const Campaign& c = campaigns_[campaign];
  if (!aligned_ || c.Time.empty()) return static_cast<double>(time);
  return static_cast<double>(time - c.Time.front());
}

// The view span in the campaign's own times, the reverse of ShownTime: an aligned view of 0 to 120
// over a first row at 1000 gives 1000 to 1120.
Span ChartScene::CampaignTime(int campaign) const {
  const Campaign& c = campaigns_[campaign];
  const double start = aligned_ && !c.Time.empty() ? static_cast<double>(c.Time.front()) : 0.0;
  return {time_.From + start, time_.To + start};
}

// The time span covers every campaign's shown first and last rows, with empty campaigns skipped.
// It is set before FitValues, which reuses time_.
void ChartScene::ResetView() {
  double first = std::numeric_limits<double>::infinity();
  double last = -first;
  for (int i = 0; i < static_cast<int>(campaigns_.size()); ++i) {
    const Campaign& campaign = campaigns_[i];
    if (campaign.Time.empty()) continue;
    first = std::min(first, ShownTime(i, campaign.Time.front()));
    last = std::max(last, ShownTime(i, campaign.Time.back()));
  }
  if (first > last) first = last = 0;  // nothing to show: the epoch is as good as any, and no axis is drawn
  SetView({first, last}, value_);
  FitValues();
}

// Fits the value span to all rows of the visible series, not only those in view, with 5% room each
// side. For example, readings from 20 to 30 give 19.5 to 30.5. Equal readings of 25 are widened to
// 24.995 to 25.005, and no visible series gives a span around 0.
void ChartScene::FitValues() {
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
  if (lowest > highest) lowest = highest = 0;
  const double room = (highest - lowest) * 0.05;
  SetView(time_, {lowest - room, highest + room});
}

void ChartScene::SetView(Span time, Span value) {
  time_ = Widened(time, MinimumTimeSpan, MaximumTimeSpan);
  value_ = Widened(value, MinimumValueSpan, MaximumValueSpan);
}

// A factor above 1 zooms in about the point under the mouse: a view of 0 to 100 around 25 with a
// factor of 2 becomes 12.5 to 62.5. The value span changes only when valuesToo is set, and Widened
// may still re-centre it when it passes its limits.
void ChartScene::Zoom(double factor, PointF around, const RectF& plot, bool valuesToo) {
  const double t = TimeAt(around.X, plot);
  const double v = ValueAt(around.Y, plot);
  Span time{t - (t - time_.From) / factor, t + (time_.To - t) / factor};
  Span value = value_;
  if (valuesToo) value = {v - (v - value_.From) / factor, v + (value_.To - v) / factor};
  // A zoom that would pass the limits keeps the point under the mouse where it is.
  if (time.Length() < MinimumTimeSpan || time.Length() > MaximumTimeSpan) time = time_;
  SetView(time, value);
}

// Converts the drag to data at the current scale. For example, 60 px right on a 600-px plot
// showing 120 minutes moves the view 12 minutes earlier. Values are added because screen y grows
// downward.
void ChartScene::PanBy(PointF pixels, const RectF& plot) {
  const double dt = pixels.X / std::max(plot.Width, 1.0) * time_.Length();
  const double dv = pixels.Y / std::max(plot.Height, 1.0) * value_.Length();
  SetView({time_.From - dt, time_.To - dt}, {value_.From + dv, value_.To + dv});
}

// The corners may come in any order; the lower pixel row is the lower value. A thin rectangle is
// widened to the minimum spans by SetView.
void ChartScene::ZoomToPixels(PointF corner, PointF opposite, const RectF& plot) {
  SetView({TimeAt(std::min(corner.X, opposite.X), plot), TimeAt(std::max(corner.X, opposite.X), plot)},
          {ValueAt(std::max(corner.Y, opposite.Y), plot), ValueAt(std::min(corner.Y, opposite.Y), plot)});
}

// Stacks the title, the legend rows and the plot from the top. An item too wide for the rest of
// its row starts a new row, unless it is already first in its row, so an overlong name stays on a
// line of its own. The bottom keeps two lines for clock and date labels, and every size stays at
// least one pixel.
ChartLayout ChartScene::Layout(const RectF& area, Canvas& canvas, const PaintStyle& style) const {
  ChartLayout layout;
  layout.Area = area;
  double top = area.Top;
  if (style.Titled) {
    canvas.SetFont(TitleFont);
    const double height = canvas.MeasureText(Title()).Height;
    layout.Title = {area.Left + LeftMargin, top + 8, std::max(area.Width - LeftMargin - RightMargin, 1.0), height};
    top = layout.Title.Bottom();
  }
  canvas.SetFont(ChartFont);
  layout.LineHeight = canvas.MeasureText("Ag").Height;
  const double itemHeight = layout.LineHeight + 4;
  double x = area.Left + LeftMargin;
  double y = top + 6;
  for (int i = 0; i < static_cast<int>(series_.size()); ++i) {
    const double width = SwatchSize + 6 + canvas.MeasureText(SeriesName(i)).Width + 8;
    if (x + width > area.Right() - RightMargin && x > area.Left + LeftMargin) {
      x = area.Left + LeftMargin;
      y += itemHeight;
    }
    layout.LegendItems.push_back({x, y, width, itemHeight});
    x += width + 12;
  }
  double plotTop = (layout.LegendItems.empty() ? top : layout.LegendItems.back().Bottom()) + 10;
  // Room for the value axis's label above the plot, and the time axis's below its tick labels.
  if (style.Titled) plotTop += layout.LineHeight + 4;
  double plotBottom = area.Bottom() - 2 * layout.LineHeight - 10;
  if (style.Titled) plotBottom -= layout.LineHeight + 4;
  const double left = area.Left + LeftMargin;
  const double right = std::max(area.Right() - RightMargin, left + 1);
  layout.Plot = {left, plotTop, right - left, std::max(plotBottom, plotTop + 1) - plotTop};
  return layout;
}

// The reverse of XOf, with the width floored at one pixel.
double ChartScene::TimeAt(double x, const RectF& plot) const {
  return time_.From + (x - plot.Left) / std::max(plot.Width, 1.0) * time_.Length();
}

// Screen y grows downward, so the distance is measured up from the plot's bottom.
double ChartScene::ValueAt(double y, const RectF& plot) const {
  return value_.From + (plot.Bottom() - y) / std::max(plot.Height, 1.0) * value_.Length();
}

// The time span is never zero after SetView, so the division is defined.
double ChartScene::XOf(double time, const RectF& plot) const {
  return plot.Left + (time - time_.From) / time_.Length() * plot.Width;
}

double ChartScene::YOf(double value, const RectF& plot) const {
  return plot.Bottom() - (value - value_.From) / value_.Length() * plot.Height;
}

// Statistics over only the rows within the view, translated into the campaign's own times.
SeriesStats ChartScene::VisibleStats(int series) const {
  const Series& s = series_[series];
  const Campaign& campaign = campaigns_[s.CampaignIndex];
  const Span time = CampaignTime(s.CampaignIndex);
  return StatsOf(campaign.Reading[s.Sensor], RowsWithin(campaign.Time, time.From, time.To));
}

// Searches only visible series and, in each, only the rows whose times fall within reach on either
// side. The closest by straight-line distance wins, with ties going to the later row or series.
// There is no result when nothing lies within reach.
std::optional<ChartScene::PointRef> ChartScene::NearestPoint(PointF pixel, const RectF& plot, double reach) const {
  std::optional<PointRef> nearest;
  double best = reach;
  for (int i = 0; i < static_cast<int>(series_.size()); ++i) {
    const Series& s = series_[i];
    if (!s.Visible) continue;
    const Campaign& campaign = campaigns_[s.CampaignIndex];
    // Moves view times into this campaign's own times when starts are aligned.
    const double shift = CampaignTime(s.CampaignIndex).From - time_.From;
    // Rows drawn within reach of the pixel's column, then the one nearest in both directions.
    const RowRange rows = RowsWithin(campaign.Time, TimeAt(pixel.X - reach, plot) + shift,
                                     TimeAt(pixel.X + reach, plot) + shift);
    for (std::size_t row = rows.First; row < rows.Last; ++row) {
      const PointF at = PixelOf({i, row}, plot);
      const double distance = std::hypot(at.X - pixel.X, at.Y - pixel.Y);
      if (distance <= best) {
        best = distance;
        nearest = PointRef{i, row};
      }
    }
  }
  return nearest;
}

PointF ChartScene::PixelOf(const PointRef& point, const RectF& plot) const {
  const Series& s = series_[point.SeriesIndex];
  const Campaign& campaign = campaigns_[s.CampaignIndex];
  return {XOf(ShownTime(s.CampaignIndex, campaign.Time[point.Row]), plot), YOf(campaign.Reading[s.Sensor][point.Row], plot)};
}

// Draws in order: the white background, the title, the legend, the axes, then the series clipped
// to the plot. The clip is reset before and after so that labels outside the plot are never cut.
ChartLayout ChartScene::Paint(Canvas& canvas, const RectF& area, const PaintStyle& style) const {
  const ChartLayout layout = Layout(area, canvas, style);
  canvas.ResetClip();
  canvas.SetSmooth(style.Smooth);
  canvas.FillRect(area, White);
  if (style.Titled) {
    canvas.SetFont(TitleFont);
    canvas.Text({layout.Title.Left, layout.Title.Top}, Title(), Black);
  }
  canvas.SetFont(ChartFont);
  PaintLegend(canvas, layout);
  PaintAxes(canvas, layout, style);
  const RectF& plot = layout.Plot;
  if (campaigns_.empty()) {
    const std::string hint = "Žádná data: otevřete uložený soubor (Ctrl+O) nebo jej přetáhněte sem.";
    const double width = canvas.MeasureText(hint).Width;
    canvas.Text({std::max(plot.Left + 4, plot.Centre().X - width / 2), plot.Centre().Y - layout.LineHeight / 2}, hint,
                DarkGrey);
  }
  canvas.SetClip(plot);
  for (const Series& series : series_) {
    if (series.Visible) PaintSeries(canvas, plot, series, style.Smooth);
  }
  canvas.ResetClip();
  return layout;
}

// A hidden series keeps an empty framed swatch and grey text, so it can still be found and
// clicked. The half-pixel offset puts the one-pixel frame on pixel centres.
void ChartScene::PaintLegend(Canvas& canvas, const ChartLayout& layout) const {
  for (int i = 0; i < static_cast<int>(layout.LegendItems.size()); ++i) {
    const Series& series = series_[i];
    const RectF& item = layout.LegendItems[i];
    const RectF swatch{item.Left, item.Centre().Y - SwatchSize / 2, SwatchSize, SwatchSize};
    if (series.Visible) canvas.FillRect(swatch, series.Colour);
    canvas.SetPen(series.Colour, 1);
    canvas.FrameRect({swatch.Left + 0.5, swatch.Top + 0.5, swatch.Width - 1, swatch.Height - 1});
    canvas.Text({item.Left + SwatchSize + 6, item.Centre().Y - layout.LineHeight / 2}, SeriesName(i),
                series.Visible ? Black : Grey);
  }
}

// Grid lines in light grey, with time labels in one or two rows under the plot and value labels
// right-aligned to its left. The frame is drawn last, over the grid lines.
void ChartScene::PaintAxes(Canvas& canvas, const ChartLayout& layout, const PaintStyle& style) const {
  const RectF& plot = layout.Plot;
  const double line = layout.LineHeight;
  const RectF& area = layout.Area;
  // Centred under its point, but never cut off by the picture's edge.
  const auto centred = [&](const std::string& text, double x, double y) {
    const double width = canvas.MeasureText(text).Width;
    canvas.Text({std::max(area.Left, std::min(x - width / 2, area.Right() - width - 1)), y}, text, Black);
  };
  // Without data there is no time and no value to label.
  if (campaigns_.empty()) {
    canvas.SetPen(Black, 0);
    canvas.FrameRect(plot);
    return;
  }

  canvas.SetPen(GridGrey, 0);
  for (const TimeTick& tick : TimeTicks(time_, plot.Width, aligned_)) {
    const double x = XOf(tick.Time, plot);
    canvas.Line({x, plot.Top}, {x, plot.Bottom()});
    centred(tick.Top, x, plot.Bottom() + 4);
    if (!tick.Bottom.empty()) centred(tick.Bottom, x, plot.Bottom() + 4 + line);
  }

  const ValueTicks ticks = ValueTicksFor(value_, plot.Height);
  for (int i = 0; i < ticks.Count; ++i) {
    const double v = ticks.First + i * ticks.Step;
    const double y = YOf(v, plot);
    canvas.Line({plot.Left, y}, {plot.Right(), y});
    const std::string label = NumberLabel(v, ticks.Decimals);
    canvas.Text({plot.Left - 6 - canvas.MeasureText(label).Width, y - line / 2}, label, Black);
  }
  if (style.Titled) {
    canvas.Text({plot.Left - LeftMargin + 6, plot.Top - line - 4}, "hodnota (%)", Black);
    centred(aligned_ ? "čas od prvního měření" : "čas", plot.Centre().X, plot.Bottom() + 8 + 2 * line);
  }
  canvas.SetPen(Black, 0);
  canvas.FrameRect(plot);
}

// Row times are in the campaign's own terms; subtracting shift brings them back to the shown axis.
void ChartScene::PaintSeries(Canvas& canvas, const RectF& plot, const Series& series, bool smooth) const {
  const Campaign& campaign = campaigns_[series.CampaignIndex];
  const std::vector<double>& values = campaign.Reading[series.Sensor];
  const Span time = CampaignTime(series.CampaignIndex);
  const double shift = time.From - time_.From;
  const int columns = static_cast<int>(std::ceil(plot.Width));
  canvas.SetPen(series.Colour, smooth ? 2 : 1);

  // Many rows per pixel column: one vertical stroke per column over what its rows cover, which
  // draws what a line through every row would, at the cost of the columns, not of the rows.
  const RowRange visible = RowsWithin(campaign.Time, time.From, time.To);
  // With more rows than RowsPerColumnForSpans for each pixel column, one low-to-high stroke per
  // column replaces the line. Otherwise the traced rows are joined directly.
  if (static_cast<double>(visible.Count()) > RowsPerColumnForSpans * columns) {
    std::vector<PointF> strokes;
    strokes.reserve(2 * static_cast<std::size_t>(columns));
    for (const ColumnSpan& span : ColumnSpansOf(campaign.Time, values, series.Extremes, time.From, time.To, columns)) {
      // The 0.5 puts each stroke on the column's pixel centre.
      const double x = plot.Left + span.Column + 0.5;
      const double top = YOf(span.High, plot);
      // A flat column still gets its pixel.
      strokes.push_back({x, top});
      strokes.push_back({x, std::max(YOf(span.Low, plot), top + 1)});
    }
    canvas.Segments(strokes);
    return;
  }

  std::vector<PointF> line;
  for (const TracePoint& point : TraceOf(campaign.Time, values, time.From, time.To)) {
    line.push_back({XOf(point.Time - shift, plot), YOf(point.Value, plot)});
  }
  canvas.Polyline(line);
  // Few rows in sight: mark each, so single measurements show and a lone row is not invisible.
  if (static_cast<double>(line.size()) * 8 < plot.Width) {
    for (const PointF& point : line) canvas.Dot(point, 2.5, series.Colour);
  }
}

}  // namespace viewer
