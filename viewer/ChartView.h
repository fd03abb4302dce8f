#pragma once
// The chart on the screen, in the window layer's terms: wheel zooms the time (with Ctrl the values
// too) around the mouse, a rubber band drawn with the left button zooms into it, the right or middle
// button pans, a click on a legend item switches its series on or off, +, - and Home zoom, the arrows
// pan and the keys 1 to 4 switch the sensors of every file on or off. The time
// and value under the mouse, and the nearest drawn row, are offered as a text. Hit tests use the
// layout last painted, which is what the user sees.

#include <functional>
#include <optional>
#include <string>

#include "platform/window/Keys.h"
#include "platform/window/PaintBox.h"
#include "viewer/ChartScene.h"

namespace viewer {

class ChartView {
 public:
  [[nodiscard]] ChartScene& Scene() { return scene_; }
  [[nodiscard]] const ChartScene& Scene() const { return scene_; }
  // As last painted (empty before the first paint).
  [[nodiscard]] const ChartLayout& Layout() const { return layout_; }

  void Paint(Canvas& canvas, double width, double height);

  void MouseDown(platform::MouseButton button, PointF position, platform::ShiftState shift);
  void MouseMove(PointF position);
  void MouseUp(platform::MouseButton button, PointF position);
  void MouseLeave();
  void Wheel(double notches, PointF position, platform::ShiftState shift);
  void KeyDown(const platform::KeyPress& key);

  // After any change made through Scene(): repaints and tells the listeners.
  void SceneChanged();
  void ZoomIn();
  void ZoomOut();
  void ResetView();
  // Shows a hidden series, fitting the values in view to the visible series, or hides a shown one.
  void ToggleSeries(int series);
  // The same for the sensor (0 is sensor 1) of every open file, as the keys 1 to 4 do.
  void ToggleSensor(int sensor);
  void SetAlignedStarts(bool aligned);

  // The visible range or the set of visible series changed.
  std::function<void()> OnViewChanged;
  // The picture must be painted again.
  std::function<void()> OnRepaint;
  std::function<void(const std::string&)> OnHoverText;

 private:
  enum class Drag { None, Band, Pan };

  void UpdateHover(PointF position);
  void PanBy(PointF pixels);
  void Repaint() const;
  void Hover(const std::string& text) const;

  ChartScene scene_;
  ChartLayout layout_;
  Drag drag_ = Drag::None;
  PointF dragStart_;
  PointF dragNow_;
  std::optional<PointF> hover_;
  std::optional<ChartScene::PointRef> hoverPoint_;
};

}  // namespace viewer
