#include "viewer/SvgCanvas.h"

#include <algorithm>
#include <cstdio>

namespace viewer {

namespace {

using platform::Colour;
using platform::PointF;
using platform::RectF;

// Coordinates with two decimals at most, the same text on every system.
std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string number = text;
  number.erase(number.find_last_not_of('0') + 1);
  if (number.back() == '.') number.pop_back();
  if (number == "-0") number = "0";
  return number;
}

std::string ColourText(Colour colour) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.Red, colour.Green, colour.Blue);
  return text;
}

std::string Points(std::span<const PointF> points) {
  std::string text;
  for (const PointF& point : points) {
    if (!text.empty()) text += ' ';
    text += Number(point.X) + ',' + Number(point.Y);
  }
  return text;
}

struct Utf8Char {
  std::size_t Length = 0;  // 0: the bytes are no UTF-8
  unsigned int Code = 0;
};

// The UTF-8 sequence at the start of text.
Utf8Char FirstChar(std::string_view text) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  std::size_t length = 0;
  unsigned int least = 0;
  if (lead < 0x80) return {1, lead};
  if (lead >= 0xC2 && lead <= 0xDF) length = 2, least = 0x80;
  else if (lead >= 0xE0 && lead <= 0xEF) length = 3, least = 0x800;
  else if (lead >= 0xF0 && lead <= 0xF4) length = 4, least = 0x10000;
  else return {};
  if (text.size() < length) return {};
  unsigned int code = lead & (0xFF >> (length + 1));
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {};
    code = (code << 6) | (byte(i) & 0x3F);
  }
  if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return {};
  return {length, code};
}

// Characters an XML document must not hold (controls but TAB, LF and CR; U+FFFE and U+FFFF) or
// should not (DEL and the C1 controls; the other noncharacters): none of them is ever meant in a
// name or a label, so all of them go. TAB, LF and CR would be folded into blanks by the reader.
bool UnfitForXml(unsigned int code) {
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || (code >= 0xFDD0 && code <= 0xFDEF) ||
         (code & 0xFFFE) == 0xFFFE;
}

}  // namespace

std::string XmlText(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const Utf8Char next = FirstChar(text);
    if (next.Length == 0 || UnfitForXml(next.Code)) {
      out += "\xEF\xBF\xBD";
      text.remove_prefix(std::max<std::size_t>(next.Length, 1));
      continue;
    }
    switch (text.front()) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&apos;"; break;
      default: out.append(text.substr(0, next.Length));
    }
    text.remove_prefix(next.Length);
  }
  return out;
}

SvgCanvas::SvgCanvas(int width, int height, platform::Canvas& measure)
    : width_(width), height_(height), measure_(measure) {
  SetPen({0, 0, 0}, 0, platform::LineStyle::Solid);
  SetFont(platform::FormFont);
}

std::string SvgCanvas::Document() const {
  std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                         std::to_string(width_) + "\" height=\"" + std::to_string(height_) + "\" viewBox=\"0 0 " +
                         std::to_string(width_) + ' ' + std::to_string(height_) + "\">\n";
  document += body_;
  if (clipped_) document += "</g>\n";
  return document + "</svg>\n";
}

void SvgCanvas::SetPen(Colour colour, double width, platform::LineStyle style) {
  const double shown = width > 0 ? width : 1;
  pen_ = "stroke=\"" + ColourText(colour) + "\" stroke-width=\"" + Number(shown) + '"';
  if (style == platform::LineStyle::Dash) pen_ += " stroke-dasharray=\"" + Number(4 * shown) + ' ' + Number(2 * shown) + '"';
  if (style == platform::LineStyle::Dot) pen_ += " stroke-dasharray=\"" + Number(shown) + ' ' + Number(2 * shown) + '"';
}

void SvgCanvas::SetSmooth(bool smooth) { smooth_ = smooth; }

void SvgCanvas::SetFont(const platform::Font& font) {
  font_ = font;
  measure_.SetFont(font);
}

void SvgCanvas::CloseClip() {
  if (!clipped_) return;
  body_ += "</g>\n";
  clipped_ = false;
}

void SvgCanvas::SetClip(const RectF& area) {
  CloseClip();
  const std::string id = "clip" + std::to_string(++clips_);
  body_ += "<clipPath id=\"" + id + "\"><rect x=\"" + Number(area.Left) + "\" y=\"" + Number(area.Top) + "\" width=\"" +
           Number(area.Width) + "\" height=\"" + Number(area.Height) + "\"/></clipPath>\n<g clip-path=\"url(#" + id +
           ")\">\n";
  clipped_ = true;
}

void SvgCanvas::ResetClip() { CloseClip(); }

std::string SvgCanvas::Stroke() const {
  return pen_ + (smooth_ ? "" : " shape-rendering=\"crispEdges\"") + " fill=\"none\"";
}

void SvgCanvas::Line(PointF from, PointF to) {
  body_ += "<line x1=\"" + Number(from.X) + "\" y1=\"" + Number(from.Y) + "\" x2=\"" + Number(to.X) + "\" y2=\"" +
           Number(to.Y) + "\" " + Stroke() + "/>\n";
}

void SvgCanvas::Polyline(std::span<const PointF> points) {
  if (points.size() < 2) return;
  body_ += "<polyline points=\"" + Points(points) + "\" " + Stroke() + " stroke-linejoin=\"round\"/>\n";
}

void SvgCanvas::Segments(std::span<const PointF> ends) {
  if (ends.size() < 2) return;
  // One path of separate strokes keeps a dense series to one element.
  std::string path;
  for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
    path += 'M' + Number(ends[i].X) + ' ' + Number(ends[i].Y) + 'L' + Number(ends[i + 1].X) + ' ' + Number(ends[i + 1].Y);
  }
  body_ += "<path d=\"" + path + "\" " + Stroke() + "/>\n";
}

void SvgCanvas::FillRect(const RectF& area, Colour colour, double opacity) {
  body_ += "<rect x=\"" + Number(area.Left) + "\" y=\"" + Number(area.Top) + "\" width=\"" + Number(area.Width) +
           "\" height=\"" + Number(area.Height) + "\" fill=\"" + ColourText(colour) + '"';
  if (opacity < 1) body_ += " fill-opacity=\"" + Number(std::max(opacity, 0.0)) + '"';
  body_ += "/>\n";
}

void SvgCanvas::FrameRect(const RectF& area) {
  body_ += "<rect x=\"" + Number(area.Left) + "\" y=\"" + Number(area.Top) + "\" width=\"" + Number(area.Width) +
           "\" height=\"" + Number(area.Height) + "\" " + Stroke() + "/>\n";
}

void SvgCanvas::Dot(PointF centre, double radius, Colour fill) {
  body_ += "<circle cx=\"" + Number(centre.X) + "\" cy=\"" + Number(centre.Y) + "\" r=\"" + Number(radius) + "\" " + pen_ +
           " fill=\"" + ColourText(fill) + "\"/>\n";
}

void SvgCanvas::Text(PointF topLeft, std::string_view utf8, Colour colour) {
  // SVG places text by its baseline: the ascent lies some four fifths down the line box.
  const double baseline = topLeft.Y + measure_.MeasureText("Ag").Height * 0.8;
  body_ += "<text x=\"" + Number(topLeft.X) + "\" y=\"" + Number(baseline) +
           "\" font-family=\"Arial, 'Liberation Sans', sans-serif\" font-size=\"" + std::to_string(font_.PixelHeight) + '"';
  if (platform::WeightOf(font_) != platform::FontWeight::Regular) body_ += " font-weight=\"bold\"";
  body_ += " fill=\"" + ColourText(colour) + "\">" + XmlText(utf8) + "</text>\n";
}

platform::TextSize SvgCanvas::MeasureText(std::string_view utf8) { return measure_.MeasureText(utf8); }

}  // namespace viewer
