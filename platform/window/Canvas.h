#pragma once
// Drawing in the program's terms: a canvas with a pen, lines, filled rectangles, dots, a clip
// rectangle and text in one of the program's fonts. Coordinates are pixels from the top left, as
// doubles; a line of width w is centred on its coordinates. The window's paint box, the in-memory
// picture (PNG) and the SVG writer draw through it, so all three show the same chart.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/window/Controls.h"
#include "platform/window/Picture.h"

namespace platform {

struct PointF {
  double X = 0.0;
  double Y = 0.0;
  friend bool operator==(const PointF&, const PointF&) = default;
};

struct RectF {
  double Left = 0.0;
  double Top = 0.0;
  double Width = 0.0;
  double Height = 0.0;
  [[nodiscard]] double Right() const { return Left + Width; }
  [[nodiscard]] double Bottom() const { return Top + Height; }
  [[nodiscard]] PointF Centre() const { return {Left + Width / 2, Top + Height / 2}; }
  // Left and top edges inside, right and bottom edges outside.
  [[nodiscard]] bool Contains(PointF point) const {
    return point.X >= Left && point.X < Right() && point.Y >= Top && point.Y < Bottom();
  }
  friend bool operator==(const RectF&, const RectF&) = default;
};

// The extent of a text in a font: Width its advance, Height the font's line height (ascent plus
// descent), which is also the height Text() draws into.
struct TextSize {
  double Width = 0.0;
  double Height = 0.0;
};

enum class LineStyle { Solid, Dash, Dot };

class Canvas {
public:
  virtual ~Canvas() = default;

  // The pen of lines, polylines, segments, rectangle outlines and dot outlines from now on. Width in
  // pixels; 0 draws the thinnest line the device has (one pixel on the screen).
  virtual void SetPen(Colour colour, double width, LineStyle style = LineStyle::Solid) = 0;
  // Antialiased lines and dots from now on (off: faster, pixel-exact).
  virtual void SetSmooth(bool smooth) = 0;
  // The font of Text() and MeasureText() from now on.
  virtual void SetFont(const Font& font) = 0;
  // Drawing from now on lands only inside the rectangle (replaces an earlier clip).
  virtual void SetClip(const RectF& area) = 0;
  // Drawing lands anywhere on the canvas again.
  virtual void ResetClip() = 0;

  virtual void Line(PointF from, PointF to) = 0;
  // One line through the points in order (nothing for fewer than two).
  virtual void Polyline(std::span<const PointF> points) = 0;
  // Separate lines, each from an even-numbered point to the next (an odd last point is ignored).
  virtual void Segments(std::span<const PointF> ends) = 0;
  // The rectangle filled in the colour, opacity 0 (nothing) to 1 (covering); no outline.
  virtual void FillRect(const RectF& area, Colour colour, double opacity = 1.0) = 0;
  // The rectangle's outline in the pen, centred on its edges.
  virtual void FrameRect(const RectF& area) = 0;
  // A disc of the radius filled in the colour, outlined in the pen.
  virtual void Dot(PointF centre, double radius, Colour fill) = 0;

  // The text on one line in the font, its line box's top left at the point, in the colour.
  virtual void Text(PointF topLeft, std::string_view utf8, Colour colour) = 0;
  [[nodiscard]] virtual TextSize MeasureText(std::string_view utf8) = 0;
};

// A picture drawn in memory, white to begin with, by the window system's own drawing (the same
// fonts and antialiasing as on the screen). Needs a Toolkit or a DrawingToolkit, never a display.
class PictureCanvas {
public:
  PictureCanvas(int width, int height);
  ~PictureCanvas();
  PictureCanvas(const PictureCanvas&) = delete;
  PictureCanvas& operator=(const PictureCanvas&) = delete;

  // 0 when there was no memory for the picture (drawing then does nothing).
  [[nodiscard]] int Width() const;
  [[nodiscard]] int Height() const;
  // The canvas drawing into the picture; the same one on every call.
  [[nodiscard]] Canvas& Draw();
  // The picture so far as the bytes of a PNG file; empty when the encoder failed.
  [[nodiscard]] std::string PngBytes();
  // The picture so far, pixel by pixel (for tests).
  [[nodiscard]] Picture Pixels();

  class Native;

private:
  std::unique_ptr<Native> native_;
};

// The window system's drawing for a program that only draws pictures (exports from the command
// line): made in the program's entry instead of a Toolkit; needs no display and opens no window.
class DrawingToolkit {
public:
  DrawingToolkit(int& argc, char** argv);
  ~DrawingToolkit();
  DrawingToolkit(const DrawingToolkit&) = delete;
  DrawingToolkit& operator=(const DrawingToolkit&) = delete;

  class State;

private:
  std::unique_ptr<State> state_;
};

}  // namespace platform
