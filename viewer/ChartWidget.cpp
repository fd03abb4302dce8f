/*
 * A Qt widget that shows a ChartScene with the same gestures as ChartView, but through Qt's event
 * handlers. The plot rectangle is worked out again from the widget's rect through PlotArea at each
 * use instead of being kept from the last paint. Repaints are requested with update(), and
 * listeners hear of view changes, hover texts and finished frames through the ViewChanged,
 * HoverTextChanged and Painted signals.
 */
#include "viewer/ChartWidget.h"

#include <cmath>

#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

namespace viewer {

namespace {

constexpr double ZoomStep = 1.5;
constexpr double HoverReach = 12;  // pixels
constexpr double SmallestBand = 4;

}  // namespace

ChartWidget::ChartWidget(QWidget* parent) : QWidget(parent) {
  // Mouse tracking delivers moves with no button held, which the hover text needs; StrongFocus
  // lets the widget take keyboard focus; an opaque paint event lets Qt skip erasing the
  // background, because the scene paints the whole rect.
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setMinimumSize(320, 200);
}

void ChartWidget::SceneChanged() {
  // The row under the mouse may have moved, so the marker waits for the next mouse move.
  hoverPoint_.reset();
  update();
  emit ViewChanged();
}

void ChartWidget::ZoomIn() {
  const QRectF plot = PlotArea();
  scene_.Zoom(ZoomStep, plot.center(), plot, false);
  SceneChanged();
}

void ChartWidget::ZoomOut() {
  const QRectF plot = PlotArea();
  scene_.Zoom(1 / ZoomStep, plot.center(), plot, false);
  SceneChanged();
}

void ChartWidget::ResetView() {
  scene_.ResetView();
  SceneChanged();
}

void ChartWidget::ToggleSeries(int series) {
  // Only the visibility flips; the values in view are kept.
  scene_.SetVisible(series, !scene_.AllSeries()[series].Visible);
  SceneChanged();
}

void ChartWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  scene_.Paint(painter, rect(), false);
  const QRectF plot = PlotArea();
  if (drag_ == Drag::Band) {
    painter.setPen(QPen(QColor(40, 80, 160), 1, Qt::DashLine));
    // An alpha of 40 out of 255 gives a faint fill under the dashed frame.
    painter.setBrush(QColor(40, 80, 160, 40));
    painter.drawRect(QRectF(dragStart_, dragNow_).normalized());
  }
  if (hover_ && plot.contains(*hover_) && drag_ == Drag::None) {
    painter.setPen(QPen(QColor(120, 120, 120), 0, Qt::DotLine));
    painter.drawLine(QPointF(hover_->x(), plot.top()), QPointF(hover_->x(), plot.bottom()));
    if (hoverPoint_) {
      const ChartScene::Series& series = scene_.AllSeries()[hoverPoint_->SeriesIndex];
      const Campaign& campaign = scene_.Campaigns()[series.CampaignIndex];
      // The marker is placed from the row's time and reading through XOf and YOf.
      const QPointF at(scene_.XOf(static_cast<double>(campaign.Time[hoverPoint_->Row]), plot),
                       scene_.YOf(campaign.Reading[series.Sensor][hoverPoint_->Row], plot));
      painter.setPen(QPen(series.Colour, 2));
      painter.setBrush(Qt::white);
      painter.drawEllipse(at, 4, 4);
    }
  }
  // Emitted after every frame, overlays included.
  emit Painted();
}

void ChartWidget::wheelEvent(QWheelEvent* event) {
  // Qt gives the angle in eighths of a degree, and 120 is one usual notch; a touchpad's 60 is half
  // a step, a factor of about 1.118.
  const double steps = event->angleDelta().y() / 120.0;
  // A purely horizontal scroll has no y part and is ignored.
  if (steps == 0) return;
  const QRectF plot = PlotArea();
  scene_.Zoom(std::pow(1.25, steps), event->position(), plot, event->modifiers() & Qt::ControlModifier);
  SceneChanged();
  event->accept();
}

void ChartWidget::mousePressEvent(QMouseEvent* event) {
  const QPointF position = event->position();
  if (event->button() == Qt::LeftButton) {
    const int item = scene_.LegendItemAt(position, rect());
    if (item >= 0) {
      ToggleSeries(item);
      return;
    }
    if (PlotArea().contains(position)) drag_ = Drag::Band;
  } else if (event->button() == Qt::RightButton || event->button() == Qt::MiddleButton) {
    drag_ = Drag::Pan;
  }
  dragStart_ = dragNow_ = position;
}

void ChartWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPointF position = event->position();
  if (drag_ == Drag::Pan) {
    scene_.PanBy(position - dragNow_, PlotArea());
    dragNow_ = position;
    SceneChanged();
  } else if (drag_ == Drag::Band) {
    dragNow_ = position;
    update();
  }
  UpdateHover(position);
}

void ChartWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (drag_ == Drag::Band) {
    // The band is normalized, so its width and height are the distances on each axis whatever the
    // drag direction.
    const QRectF band = QRectF(dragStart_, event->position()).normalized();
    drag_ = Drag::None;
    if (band.width() >= SmallestBand && band.height() >= SmallestBand) {
      scene_.ZoomToPixels(band, PlotArea());
      SceneChanged();
    } else {
      update();
    }
  }
  // A release also ends a pan.
  drag_ = Drag::None;
}

void ChartWidget::leaveEvent(QEvent*) {
  hover_.reset();
  hoverPoint_.reset();
  emit HoverTextChanged({});
  update();
}

void ChartWidget::UpdateHover(QPointF position) {
  const QRectF plot = PlotArea();
  if (!plot.contains(position) || scene_.Empty()) {
    hover_.reset();
    hoverPoint_.reset();
    emit HoverTextChanged({});
    update();
    return;
  }
  hover_ = position;
  hoverPoint_ = scene_.NearestPoint(position, plot, HoverReach);
  // The mouse time is rounded to a whole minute and shown as a date and time.
  const double time = std::round(scene_.TimeAt(position.x(), plot));
  QString text = QStringLiteral("Čas %1, hodnota %2")
                     .arg(DateTimeLabel(static_cast<MinuteTime>(time)), NumberLabel(scene_.ValueAt(position.y(), plot), 1));
  if (hoverPoint_) {
    const ChartScene::Series& series = scene_.AllSeries()[hoverPoint_->SeriesIndex];
    const Campaign& campaign = scene_.Campaigns()[series.CampaignIndex];
    text += QStringLiteral("   |   %1: %2 (%3)")
                .arg(scene_.SeriesName(hoverPoint_->SeriesIndex),
                     NumberLabel(campaign.Reading[series.Sensor][hoverPoint_->Row], 1),
                     DateTimeLabel(campaign.Time[hoverPoint_->Row]));
  }
  // An empty text from the branch above or from leaveEvent clears what the listener shows.
  emit HoverTextChanged(text);
  update();
}

}  // namespace viewer
