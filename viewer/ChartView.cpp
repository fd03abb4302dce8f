/*
 * Turns the window layer's mouse, wheel and key events into changes of a ChartScene, and paints
 * the scene with a rubber band and a hover line and marker on top. Paint keeps the layout the
 * scene just painted in layout_, and every later hit test, zoom and pan uses that layout's plot
 * rectangle, so they act on the picture the user sees. Every change to the view ends in
 * SceneChanged, which drops the hover marker, asks for a repaint through OnRepaint and calls
 * OnViewChanged. drag_ holds the gesture from MouseDown to MouseUp: Band keeps dragStart_ and
 * moves dragNow_, while Pan moves the view on each move.
 */
#include "viewer/ChartView.h"

#include <cmath>

namespace viewer {

namespace {

constexpr double ZoomStep = 1.5;
// Each wheel notch scales the zoom by this through std::pow, so two notches give 1.5625 and minus
// one notch gives 0.8, which zooms out.
constexpr double WheelStep = 1.25;
// NearestPoint is given this reach, so rows drawn farther than 12 pixels from the mouse give no
// hover marker.
constexpr double HoverReach = 12;  // pixels
// A band narrower or lower than this in pixels counts as a click and does not zoom.
constexpr double SmallestBand = 4;
constexpr double KeyPanShare = 0.1;
constexpr Colour BandColour{40, 80, 160};
constexpr Colour HoverColour{120, 120, 120};
constexpr Colour White{255, 255, 255};

}  // namespace

// The default PaintStyle has no smoothing and no title, which keeps repaints fast while panning;
// the returned layout is kept for the hit tests.
void ChartView::Paint(Canvas& canvas, double width, double height) {
  layout_ = scene_.Paint(canvas, {0, 0, width, height}, PaintStyle{});
  const RectF& plot = layout_.Plot;
  if (drag_ == Drag::Band) {
    // The corners are sorted, so dragging up and to the left works too: a start of (100, 80) and a
    // mouse at (60, 120) give a 40 by 40 band at (60, 80).
    const RectF band{std::min(dragStart_.X, dragNow_.X), std::min(dragStart_.Y, dragNow_.Y),
                     std::abs(dragNow_.X - dragStart_.X), std::abs(dragNow_.Y - dragStart_.Y)};
    canvas.FillRect(band, BandColour, 0.16);
    canvas.SetPen(BandColour, 1, platform::LineStyle::Dash);
    canvas.FrameRect(band);
  }
  // The hover line shows only when no drag is under way, and only if the hover point still lies in
  // the plot as just painted, which can shrink after a resize.
  if (hover_ && plot.Contains(*hover_) && drag_ == Drag::None) {
    canvas.SetPen(HoverColour, 0, platform::LineStyle::Dot);
    canvas.Line({hover_->X, plot.Top}, {hover_->X, plot.Bottom()});
    if (hoverPoint_) {
      // The marker uses PixelOf, so it sits exactly where the scene drew that row.
      canvas.SetPen(scene_.AllSeries()[hoverPoint_->SeriesIndex].Colour, 2);
      canvas.Dot(scene_.PixelOf(*hoverPoint_, plot), 4, White);
    }
  }
}

void ChartView::SceneChanged() {
  // The row under the mouse may have moved or been hidden, so the marker is dropped until the next
  // mouse move finds it again.
  hoverPoint_.reset();
  Repaint();
  if (OnViewChanged) OnViewChanged();
}

void ChartView::ZoomIn() {
  const RectF& plot = layout_.Plot;
  scene_.Zoom(ZoomStep, plot.Centre(), plot, false);
  SceneChanged();
}

void ChartView::ZoomOut() {
  const RectF& plot = layout_.Plot;
  scene_.Zoom(1 / ZoomStep, plot.Centre(), plot, false);
  SceneChanged();
}

void ChartView::ResetView() {
  scene_.ResetView();
  SceneChanged();
}

void ChartView::ToggleSeries(int series) {
  // The new state is read before SetVisible changes it.
  const bool shown = !scene_.AllSeries()[series].Visible;
  scene_.SetVisible(series, shown);
  // A series shown again may lie outside the values in view.
  if (shown) scene_.FitValues();
  SceneChanged();
}

// The first series with the sensor decides for all: if the first file's sensor 2 is hidden and the
// second file's is shown, pressing 2 shows both.
void ChartView::ToggleSensor(int sensor) {
  const std::vector<ChartScene::Series>& all = scene_.AllSeries();
  int first = -1;
  for (int i = 0; i < static_cast<int>(all.size()) && first < 0; ++i) {
    if (all[i].Sensor == sensor) first = i;
  }
  // With no series of that sensor, nothing changes and no listener is told.
  if (first < 0) return;
  // Every file's series of the sensor follow the first one's new state.
  const bool shown = !all[first].Visible;
  for (int i = 0; i < static_cast<int>(all.size()); ++i) {
    if (all[i].Sensor == sensor) scene_.SetVisible(i, shown);
  }
  if (shown) scene_.FitValues();
  SceneChanged();
}

void ChartView::SetAlignedStarts(bool aligned) {
  scene_.SetAlignedStarts(aligned);
  SceneChanged();
}

void ChartView::MouseDown(platform::MouseButton button, PointF position, platform::ShiftState /*shift*/) {
  if (button == platform::MouseButton::Left) {
    const int item = layout_.LegendItemAt(position);
    // The legend comes from the last paint, so the item is checked against the current series
    // count as well.
    if (item >= 0 && item < static_cast<int>(scene_.AllSeries().size())) {
      ToggleSeries(item);
      return;
    }
    // A left press outside both the legend and the plot starts no drag; any other button starts a
    // pan wherever it is pressed.
    if (layout_.Plot.Contains(position)) drag_ = Drag::Band;
  } else {
    drag_ = Drag::Pan;
  }
  dragStart_ = dragNow_ = position;
}

void ChartView::MouseMove(PointF position) {
  if (drag_ == Drag::Pan) {
    // The pan uses the step since the last move, not since the press, because earlier steps have
    // already moved the view: moves to x 100, 110 and 125 pan by 10 and then by 15.
    scene_.PanBy({position.X - dragNow_.X, position.Y - dragNow_.Y}, layout_.Plot);
    dragNow_ = position;
    SceneChanged();
  } else if (drag_ == Drag::Band) {
    dragNow_ = position;
    // A band changes only the overlay, so the view and its listeners are left alone until the
    // release.
    Repaint();
  }
  UpdateHover(position);
}

void ChartView::MouseUp(platform::MouseButton /*button*/, PointF position) {
  if (drag_ == Drag::Band) {
    drag_ = Drag::None;
    // Both sides must reach SmallestBand: a 200 by 2 band zooms nothing.
    if (std::abs(position.X - dragStart_.X) >= SmallestBand && std::abs(position.Y - dragStart_.Y) >= SmallestBand) {
      scene_.ZoomToPixels(dragStart_, position, layout_.Plot);
      SceneChanged();
    } else {
      Repaint();
    }
  }
  // Any release also ends a pan.
  drag_ = Drag::None;
}

void ChartView::MouseLeave() {
  hover_.reset();
  hoverPoint_.reset();
  Hover({});
  Repaint();
}

void ChartView::Wheel(double notches, PointF position, platform::ShiftState shift) {
  // Zero notches would zoom by a factor of 1, so they return early and listeners are not told of a
  // change that did not happen.
  if (notches == 0) return;
  scene_.Zoom(std::pow(WheelStep, notches), position, layout_.Plot, shift.Control);
  SceneChanged();
}

void ChartView::KeyDown(const platform::KeyPress& key) {
  using platform::Key;
  const RectF& plot = layout_.Plot;
  switch (key.Pressed) {
    case Key::Plus:
    case Key::Equal: ZoomIn(); break;
    case Key::Minus: ZoomOut(); break;
    case Key::Home: ResetView(); break;
    // An arrow shows what lies that way, a tenth of the plot further.
    case Key::Left: PanBy({plot.Width * KeyPanShare, 0}); break;
    case Key::Right: PanBy({-plot.Width * KeyPanShare, 0}); break;
    // Y grows downwards, so a positive y step moves the picture down and brings higher values into
    // view.
    case Key::Up: PanBy({0, plot.Height * KeyPanShare}); break;
    case Key::Down: PanBy({0, -plot.Height * KeyPanShare}); break;
    case Key::Digit1:
    case Key::Digit2:
    case Key::Digit3:
    // The sensor index is the key's distance from Digit1, so Digit3 gives 2, which is sensor 3.
    case Key::Digit4: ToggleSensor(static_cast<int>(key.Pressed) - static_cast<int>(Key::Digit1)); break;
    default: break;
  }
}

void ChartView::PanBy(PointF pixels) {
  scene_.PanBy(pixels, layout_.Plot);
  SceneChanged();
}

void ChartView::UpdateHover(PointF position) {
  const RectF& plot = layout_.Plot;
  if (!plot.Contains(position) || scene_.Empty()) {
    hover_.reset();
    hoverPoint_.reset();
    Hover({});
    Repaint();
    return;
  }
  hover_ = position;
  hoverPoint_ = scene_.NearestPoint(position, plot, HoverReach);
  // The time is rounded to a whole minute; with aligned starts it is minutes since the start and
  // gets an elapsed label.
  const double time = std::round(scene_.TimeAt(position.X, plot));
  const std::string when = scene_.AlignedStarts() ? ElapsedLabel(time) : DateTimeLabel(static_cast<MinuteTime>(time));
  std::string text = "Čas " + when + ", hodnota " + NumberLabel(scene_.ValueAt(position.Y, plot), 1);
  if (hoverPoint_) {
    const ChartScene::Series& series = scene_.AllSeries()[hoverPoint_->SeriesIndex];
    const Campaign& campaign = scene_.Campaigns()[series.CampaignIndex];
    // The row's own time is shown on the file's clock, even with aligned starts.
    text += "   |   " + scene_.SeriesName(hoverPoint_->SeriesIndex) + ": " +
            NumberLabel(campaign.Reading[series.Sensor][hoverPoint_->Row], 1) + " (" +
            DateTimeLabel(campaign.Time[hoverPoint_->Row]) + ")";
  }
  Hover(text);
  Repaint();
}

// Both callbacks may be unset, in which case nothing happens.
void ChartView::Repaint() const {
  if (OnRepaint) OnRepaint();
}

void ChartView::Hover(const std::string& text) const {
  if (OnHoverText) OnHoverText(text);
}

}  // namespace viewer
