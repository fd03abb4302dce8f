/*
 * Implements platform::Canvas by appending SVG elements as text to body_, so a chart drawn through
 * the canvas interface becomes an SVG document. Each draw call writes one element, styled by the
 * pen string that SetPen builds and by the smoothing flag. SetClip opens a clipPath and a group
 * that stays open until the next SetClip, ResetClip or Document closes it. Text sizes come from
 * the measuring canvas, which also receives every font, so layout follows the raster drawing.
 * Numbers get at most two decimals, and all text passes through XmlText.
 */
#include "viewer/SvgCanvas.h"

#include <algorithm>
#include <cstdio>

#include "platform/text/Utf8.h"

namespace viewer {

namespace {

using platform::Colour;
using platform::PointF;
using platform::RectF;

// Coordinates with two decimals at most, the same text on every system.
std::string Number(double value) {
  // "%.2f" always yields a point, so trimming zeros never eats integer digits. For example, 3.10
  // gives "3.1", 100.00 gives "100", and -0.001 gives "-0.00", then "-0.", then "-0", which
  // becomes "0".
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  std::string number = text;
  number.erase(number.find_last_not_of('0') + 1);
  if (number.back() == '.') number.pop_back();
  if (number == "-0") number = "0";
  return number;
}

std::string ColourText(Colour colour) {
  // A "#" and two lowercase hex digits per component: (255,128,0) gives "#ff8000". The seven
  // characters and the terminator fill the eight bytes.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.Red, colour.Green, colour.Blue);
  return text;
}

std::string Points(std::span<const PointF> points) {
  // Pairs "x,y" separated by single spaces, for example "10,20.5 30,40".
  std::string text;
  for (const PointF& point : points) {
    if (!text.empty()) text += ' ';
    text += Number(point.X) + ',' + Number(point.Y);
  }
  return text;
}

// Characters an XML document must not hold (controls but TAB, LF and CR; U+FFFE and U+FFFF) or
// should not (DEL and the C1 controls; the other noncharacters): none of them is ever meant in a
// name or a label, so all of them go. TAB, LF and CR would be folded into blanks by the reader.
bool UnfitForXml(char32_t code) {
  // The test code < 0x20 includes TAB, LF and CR. The mask test catches U+FFFE and U+FFFF, and
  // also the last two code points of every plane, such as U+1FFFE.
  return code < 0x20 || (code >= 0x7F && code <= 0x9F) || (code >= 0xFDD0 && code <= 0xFDEF) ||
         (code & 0xFFFE) == 0xFFFE;
}

}  // namespace

// Decodes one character per step. A malformed or unfit character becomes one U+FFFD per decoded
// piece of Length bytes. The switch on the first byte is enough, because the five special
// characters are single ASCII bytes; every other character is copied byte for byte.
std::string XmlText(std::string_view text) {
  std::string out;
  while (!text.empty()) {
    const platform::Utf8Char next = platform::DecodeUtf8(text);
    if (!next.WellFormed || UnfitForXml(next.Code)) {
      out += platform::ReplacementUtf8;
      text.remove_prefix(next.Length);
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
  // A black pen and the form font from the start give early draw calls defined attributes, and
  // they give the measuring canvas the same font.
  SetPen({0, 0, 0}, 0, platform::LineStyle::Solid);
  SetFont(platform::FormFont);
}

std::string SvgCanvas::Document() const {
  // Width and height are written both as attributes and as the viewBox, so one user unit is one
  // pixel. An open clip group is closed only in the returned text, so drawing can go on and
  // Document can be called again.
  std::string document = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                         std::to_string(width_) + "\" height=\"" + std::to_string(height_) + "\" viewBox=\"0 0 " +
                         std::to_string(width_) + ' ' + std::to_string(height_) + "\">\n";
  document += body_;
  if (clipped_) document += "</g>\n";
  return document + "</svg>\n";
}

void SvgCanvas::SetPen(Colour colour, double width, platform::LineStyle style) {
  // A width of zero or less is drawn as 1. Dash patterns scale with the width: width 2 gives "8 4"
  // for Dash and "2 4" for Dot.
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
  // Groups never nest: at most one clip group is open at any time.
  if (!clipped_) return;
  body_ += "</g>\n";
  clipped_ = false;
}

void SvgCanvas::SetClip(const RectF& area) {
  CloseClip();
  // The counter gives every clip a new id (clip1, clip2, …), so ids stay unique within the
  // document.
  const std::string id = "clip" + std::to_string(++clips_);
  body_ += "<clipPath id=\"" + id + "\"><rect x=\"" + Number(area.Left) + "\" y=\"" + Number(area.Top) + "\" width=\"" +
           Number(area.Width) + "\" height=\"" + Number(area.Height) + "\"/></clipPath>\n<g clip-path=\"url(#" + id +
           ")\">\n";
  clipped_ = true;
}

void SvgCanvas::ResetClip() { CloseClip(); }

std::string SvgCanvas::Stroke() const {
  // crispEdges is added only while smoothing is off. fill="none" keeps lines and frames from
  // taking SVG's default black fill.
  return pen_ + (smooth_ ? "" : " shape-rendering=\"crispEdges\"") + " fill=\"none\"";
}

void SvgCanvas::Line(PointF from, PointF to) {
  body_ += "<line x1=\"" + Number(from.X) + "\" y1=\"" + Number(from.Y) + "\" x2=\"" + Number(to.X) + "\" y2=\"" +
           Number(to.Y) + "\" " + Stroke() + "/>\n";
}

void SvgCanvas::Polyline(std::span<const PointF> points) {
  // Fewer than two points draw nothing.
  if (points.size() < 2) return;
  body_ += "<polyline points=\"" + Points(points) + "\" " + Stroke() + " stroke-linejoin=\"round\"/>\n";
}

void SvgCanvas::Segments(std::span<const PointF> ends) {
  if (ends.size() < 2) return;
  // One path of separate strokes keeps a dense series to one element.
  std::string path;
  // Points are taken in pairs, and an odd last point is ignored: four points give "M x0 y0L x1 y1M
  // x2 y2L x3 y3".
  for (std::size_t i = 0; i + 1 < ends.size(); i += 2) {
    path += 'M' + Number(ends[i].X) + ' ' + Number(ends[i].Y) + 'L' + Number(ends[i + 1].X) + ' ' + Number(ends[i + 1].Y);
  }
  body_ += "<path d=\"" + path + "\" " + Stroke() + "/>\n";
}

void SvgCanvas::FillRect(const RectF& area, Colour colour, double opacity) {
  body_ += "<rect x=\"" + Number(area.Left) + "\" y=\"" + Number(area.Top) + "\" width=\"" + Number(area.Width) +
           "\" height=\"" + Number(area.Height) + "\" fill=\"" + ColourText(colour) + '"';
  // An opacity of 1 or more leaves the attribute out, since opaque is the default; an opacity
  // below 0 is written as 0.
  if (opacity < 1) body_ += " fill-opacity=\"" + Number(std::max(opacity, 0.0)) + '"';
  body_ += "/>\n";
}

void SvgCanvas::FrameRect(const RectF& area) {
  body_ += "<rect x=\"" + Number(area.Left) + "\" y=\"" + Number(area.Top) + "\" width=\"" + Number(area.Width) +
           "\" height=\"" + Number(area.Height) + "\" " + Stroke() + "/>\n";
}

void SvgCanvas::Dot(PointF centre, double radius, Colour fill) {
  // Uses pen_ rather than Stroke(), so the outline ignores the smoothing flag and the circle keeps
  // its fill.
  body_ += "<circle cx=\"" + Number(centre.X) + "\" cy=\"" + Number(centre.Y) + "\" r=\"" + Number(radius) + "\" " + pen_ +
           " fill=\"" + ColourText(fill) + "\"/>\n";
}

void SvgCanvas::Text(PointF topLeft, std::string_view utf8, Colour colour) {
  // SVG places text by its baseline: the ascent lies some four fifths down the line box.
  const double baseline = topLeft.Y + measure_.MeasureText("Ag").Height * 0.8;
  body_ += "<text x=\"" + Number(topLeft.X) + "\" y=\"" + Number(baseline) +
           "\" font-family=\"Arial, 'Liberation Sans', sans-serif\" font-size=\"" + std::to_string(font_.PixelHeight) + '"';
  // Any weight other than Regular is written as bold.
  if (platform::WeightOf(font_) != platform::FontWeight::Regular) body_ += " font-weight=\"bold\"";
  body_ += " fill=\"" + ColourText(colour) + "\">" + XmlText(utf8) + "</text>\n";
}

// The size comes from measure_, whose font SetFont keeps in step.
platform::TextSize SvgCanvas::MeasureText(std::string_view utf8) { return measure_.MeasureText(utf8); }

}  // namespace viewer
