#pragma once
// A canvas that writes one page of PDF: plain code, the same bytes on every system. Text is set in
// the base-14 Helvetica (bold for bold faces) with a Windows-1250 encoding, so Czech shows in every
// reader without an embedded font, and is measured by that font's own widths, so the layout does not
// depend on the fonts of the system that writes it.

#include <map>
#include <string>
#include <string_view>

#include "platform/window/Canvas.h"

namespace viewer {

// An A4 page in points.
inline constexpr double A4Width = 595.28;
inline constexpr double A4Height = 841.89;

class PdfCanvas final : public platform::Canvas {
 public:
  // The page's size in points; drawing starts at the page's top left, one unit a point.
  PdfCanvas(double pageWidth, double pageHeight);

  // From now on the canvas's point (0, 0) lies at origin (points from the page's top left), and one
  // unit of the canvas is scale points. Ends any clip.
  void Place(platform::PointF origin, double scale);
  // The whole file: the page and what it needs; Producer goes into the document's information.
  [[nodiscard]] std::string Document(std::string_view producer) const;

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
  [[nodiscard]] std::string At(platform::PointF point) const;
  void UsePen();
  void UseFill(platform::Colour colour);
  void EndClip();
  void RectPath(const platform::RectF& area);

  double pageWidth_;
  double pageHeight_;
  platform::PointF origin_;
  double scale_ = 1.0;
  std::string content_;
  platform::Colour penColour_{0, 0, 0};
  double penWidth_ = 1.0;
  platform::LineStyle penStyle_ = platform::LineStyle::Solid;
  platform::Font font_;
  bool clipped_ = false;
  // What the content has set last; forgotten when a clip's state is restored.
  std::string strokeSet_;
  std::string fillSet_;
  std::map<long long, std::string> opacities_;  // opacity in thousandths -> graphics state name
};

// Text in the page's encoding: Windows-1250 bytes; characters it lacks, control characters and each
// piece of bytes that is no UTF-8 (Utf8.h) become '?'.
[[nodiscard]] std::string PdfEncoded(std::string_view utf8);
// The width of a text in a font of the given size, by Helvetica's widths.
[[nodiscard]] double HelveticaWidth(std::string_view utf8, double size, bool bold);

}  // namespace viewer
