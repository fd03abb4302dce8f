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

// Draws through a GDI+ graphics object that the caller keeps alive meanwhile.
class GraphicsCanvas final : public Canvas {
public:
  // Starts as the paint box's canvas does: a solid one-pixel black pen, no clip, sharp lines, the
  // form's font.
  explicit GraphicsCanvas(gdiplus::Graphics* graphics);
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
  std::unique_ptr<Tools> tools_;
  std::vector<gdiplus::PointF> points_;
};

}  // namespace platform
