#pragma once
// The canvas on GDI+, shared by the paint box, the in-memory picture and their tests.

#include <memory>
#include <vector>

#include "platform/window/Canvas.h"
#include "platform/window/win32/GdiPlus.h"

namespace platform {

// GDI+ is started for the process (once, on first use) and shut down at its end.
void EnsureDrawing();

// Releases a GDI+ object through its flat call.
template <class Object, auto Release>
struct GdipRelease {
  void operator()(Object* object) const {
    if (object != nullptr) Release(object);
  }
};
using GraphicsHandle = std::unique_ptr<gdiplus::Graphics, GdipRelease<gdiplus::Graphics, gdiplus::GdipDeleteGraphics>>;
inline gdiplus::Status DisposeBitmap(gdiplus::Bitmap* bitmap) {
  return gdiplus::GdipDisposeImage(reinterpret_cast<gdiplus::Image*>(bitmap));
}
using BitmapHandle = std::unique_ptr<gdiplus::Bitmap, GdipRelease<gdiplus::Bitmap, DisposeBitmap>>;

// The colour with the opacity, 0 to 1, as GDI+ takes it.
[[nodiscard]] gdiplus::Argb ArgbOf(Colour colour, double opacity = 1.0);

// A pen's width in the display's pixels for a width in the canvas's units at the scale (display pixels
// per unit): at least one pixel (width 0 is the thinnest line); sharp lines take whole pixels, so
// that they stay crisp at every scale; antialiased ones the exact width.
[[nodiscard]] double DevicePenWidth(double width, double scale, bool smooth);

// Draws through a GDI+ graphics object that the caller keeps alive meanwhile.
class GraphicsCanvas final : public Canvas {
public:
  // Starts as the paint box's canvas does: a solid one-pixel black pen, no clip, sharp lines, the
  // form's font. Scale: the display's pixels per unit of the canvas (the paint box on a scaled
  // display); pictures are drawn at 1, so they do not change with the display.
  explicit GraphicsCanvas(gdiplus::Graphics* graphics, double scale = 1.0);
  ~GraphicsCanvas() override;
  GraphicsCanvas(const GraphicsCanvas&) = delete;
  GraphicsCanvas& operator=(const GraphicsCanvas&) = delete;

  void SetPen(Colour colour, double width, LineStyle style) override;
  void SetSmooth(bool smooth) override;
  void SetFont(const Font& font) override;
  void SetClip(const RectF& area) override;
  void ResetClip() override;
  void Line(PointF from, PointF to) override;
  void Polyline(std::span<const PointF> points) override;
  void Segments(std::span<const PointF> ends) override;
  void FillRect(const RectF& area, Colour colour, double opacity) override;
  void FrameRect(const RectF& area) override;
  void Dot(PointF centre, double radius, Colour fill) override;
  void Text(PointF topLeft, std::string_view utf8, Colour colour) override;
  [[nodiscard]] TextSize MeasureText(std::string_view utf8) override;

private:
  struct Tools;
  gdiplus::Graphics* graphics_;
  double scale_;
  std::unique_ptr<Tools> tools_;
  std::vector<gdiplus::PointF> points_;
};

}  // namespace platform
