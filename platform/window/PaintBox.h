#pragma once
// A control the program paints itself, with the mouse, the wheel and the keys given to it. Positions
// are designed pixels of the box's own area from its top left; the canvas maps them to the display.
// Handlers run through RunHandler.

#include <functional>

#include "platform/window/Canvas.h"
#include "platform/window/Controls.h"
#include "platform/window/Keys.h"

namespace platform {

enum class MouseButton { Left, Right, Middle };

struct KeyPress {
  Key Pressed = Key::None;
  ShiftState Shift;
};

class TPaintBox : public TControl {
public:
  TPaintBox(TForm* form, int left, int top, int width, int height);

  // The size of the box's area in pixels.
  [[nodiscard]] int Width() const;
  [[nodiscard]] int Height() const;
  // Asks for OnPaint from the message loop soon; requests made before it runs give one paint.
  void Invalidate();

  // Paints the whole area (what it leaves unpainted is undefined). Double-buffered: the screen
  // shows the finished picture only, so panning does not flicker. The canvas starts with a solid
  // one-pixel black pen, no clip, sharp lines and the form's font; it is valid during the call only.
  std::function<void(Canvas&)> OnPaint;
  // A press takes the keyboard focus to the box. While a button is held, moves (also outside the
  // box) and the release come to this box.
  std::function<void(MouseButton, PointF, ShiftState)> OnMouseDown;
  std::function<void(MouseButton, PointF, ShiftState)> OnMouseUp;
  // Every move over the box, with no button held too.
  std::function<void(PointF, ShiftState)> OnMouseMove;
  // The mouse left the box (no button held).
  std::function<void()> OnMouseLeave;
  // Notches of the wheel (positive away from the user; fractions from fine wheels and touch pads)
  // at the mouse's position in the box.
  std::function<void(double notches, PointF, ShiftState)> OnMouseWheel;
  // A key pressed while the box has the focus and no menu shortcut took it.
  std::function<void(const KeyPress&)> OnKeyDown;
  // The box's size changed (also through SetBounds); a paint follows.
  std::function<void()> OnResize;
};

}  // namespace platform
