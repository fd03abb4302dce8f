#pragma once
// A canvas that writes SVG: plain code, the same on every system. Text is measured by another canvas
// (the window system's), so the layout matches the PNG's.

#include <string>

#include "platform/window/Canvas.h"

namespace viewer {

class SvgCanvas final : public platform::Canvas {
 public:
  // measure: gives the text sizes, and is given the fonts; nothing is drawn on it.
  SvgCanvas(int width, int height, platform::Canvas& measure);

  // The whole document so far, closed.
  [[nodiscard]] std::string Document() const;

  void SetPen(platform::Colour colour, double width, platform::LineStyle style) override;
  void SetSmooth(bool smooth) override;
  void SetFont(const platform::Font& font) override;
  void SetClip(const platform::RectF& area) override;
  void ResetClip() override;
  void Line(platform::PointF from, platform::PointF to) override;
  void Polyline(std::span<const platform::PointF> points) override;
  void Segments(std::span<const platform::PointF> ends) override;
  void FillRect(const platform::RectF& area, platform::Colour colour, double opacity) override;
  void FrameRect(const platform::RectF& area) override;
  void Dot(platform::PointF centre, double radius, platform::Colour fill) override;
  void Text(platform::PointF topLeft, std::string_view utf8, platform::Colour colour) override;
  platform::TextSize MeasureText(std::string_view utf8) override;

 private:
  [[nodiscard]] std::string Stroke() const;
  void CloseClip();

  int width_;
  int height_;
  platform::Canvas& measure_;
  std::string body_;
  std::string pen_;
  bool smooth_ = false;
  platform::Font font_;
  int clips_ = 0;
  bool clipped_ = false;
};

// Text made fit for XML: the five special characters escaped; control characters (TAB, LF and CR
// too), U+FFFE, U+FFFF and the other noncharacters, and each piece of bytes that is no UTF-8
// (Utf8.h) replaced by U+FFFD.
[[nodiscard]] std::string XmlText(std::string_view text);

}  // namespace viewer
