#pragma once
// The chart on the screen: wheel zooms the time (with Ctrl the values too) around the mouse, a
// rubber band drawn with the left button zooms into it, the right or middle button pans, a click
// on a legend item switches its series on or off. The time and value under the mouse, and the
// nearest drawn row, are offered as a text.

#include <optional>

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include "viewer/ChartScene.h"

namespace viewer {

class ChartWidget : public QWidget {
  Q_OBJECT

 public:
  explicit ChartWidget(QWidget* parent = nullptr);

  [[nodiscard]] ChartScene& Scene() { return scene_; }
  [[nodiscard]] const ChartScene& Scene() const { return scene_; }
  [[nodiscard]] QRectF PlotArea() const { return scene_.PlotArea(rect()); }

  // After any change made through Scene(): repaints and tells the listeners.
  void SceneChanged();
  void ZoomIn();
  void ZoomOut();
  void ResetView();
  void ToggleSeries(int series);

 signals:
  // The visible range or the set of visible series changed.
  void ViewChanged();
  void HoverTextChanged(const QString& text);
  // A frame was drawn (for the start-up probe).
  void Painted();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  enum class Drag { None, Band, Pan };

  void UpdateHover(QPointF position);

  ChartScene scene_;
  Drag drag_ = Drag::None;
  QPointF dragStart_;
  QPointF dragNow_;
  std::optional<QPointF> hover_;
  std::optional<ChartScene::PointRef> hoverPoint_;
};

}  // namespace viewer
