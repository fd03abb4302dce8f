/*
 * Turns Canvas calls into the content stream of a single PDF page, then wraps that stream with its
 * page, two fonts and an information dictionary into a complete file. Canvas coordinates grow
 * downwards from the top left, so At maps each point through the current placement and flips it
 * into PDF's upward space. Stroke and fill operators are written only when they differ from the
 * last ones set. Clips use a single save/restore level, and restoring it also clears those
 * remembered settings. Opacities under 1 become named graphics states that Document declares in
 * the page resources. Text is encoded a byte per character, and the same bytes give both what is
 * drawn and what is measured.
 */
#include "viewer/PdfCanvas.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/text/Utf8.h"
#include "viewer/HelveticaWidths.h"

namespace viewer {

namespace {

using platform::Colour;
using platform::PointF;
using platform::RectF;

// Helvetica's line box, as a share of the font size: ascent and descent.
constexpr double Ascent = 0.905;
constexpr double Descent = 0.212;
// Four cubic curves make a circle when their handles lie this share of the radius out.
constexpr double CircleHandle = 0.5523;

// At most two decimals, rounded by integer arithmetic: printf's rounding of halves and its locale
// differ between systems, the file must not.
std::string Number(double value) {
  // llround rounds halves away from zero, and the digits are built by hand. For example, 1.25
  // gives "1.25", 2.30 gives "2.3", -1.5 gives "-1.5", and -0.5 gives whole 0, so the "-" is added
  // by hand: "-0.5".
  const long long hundredths = std::llround(value * 100.0);
  const long long whole = hundredths / 100;
  const long long part = std::llabs(hundredths % 100);
  std::string text = (hundredths < 0 && whole == 0 ? "-" : "") + std::to_string(whole);
  if (part != 0) {
    text += '.';
    text += static_cast<char>('0' + part / 10);
    if (part % 10 != 0) text += static_cast<char>('0' + part % 10);
  }
  return text;
}

std::string ColourOperands(Colour colour) {
  return Number(colour.Red / 255.0) + ' ' + Number(colour.Green / 255.0) + ' ' + Number(colour.Blue / 255.0);
}

// The page's byte of a code point, '?' when the code page or the font lacks it.
char EncodedByte(char32_t code) {
  // Printable ASCII maps to itself, while control characters and 0x7F become '?'.
  if (code >= 0x20 && code < 0x7F) return static_cast<char>(code);
  if (code < 0x80) return '?';
  // Entry i of UpperCodePoints is the code point of byte 0x80 + i. Since the width table starts at
  // byte 32, its index i + 96 is that byte's width, and a width of zero marks a glyph the font
  // lacks.
  for (std::size_t i = 0; i < pdffont::UpperCodePoints.size(); ++i) {
    if (pdffont::UpperCodePoints[i] == code && pdffont::RegularWidths[i + 96] != 0) {
      return static_cast<char>(0x80 + i);
    }
  }
  return '?';
}

// A literal string: parentheses and backslashes escaped, bytes beyond ASCII as octal escapes so the
// content stays plain text.
std::string LiteralString(std::string_view encoded) {
  std::string text = "(";
  for (const char c : encoded) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '(' || c == ')' || c == '\\') {
      text += '\\';
      text += c;
    } else if (byte >= 0x80) {
      text += '\\';
      // Each high byte becomes three octal digits, for example 0xE8 = 232: 232 >> 6 = 3, (232 >>
      // 3) & 7 = 5, 232 & 7 = 0, giving "\350".
      text += static_cast<char>('0' + (byte >> 6));
      text += static_cast<char>('0' + ((byte >> 3) & 7));
      text += static_cast<char>('0' + (byte & 7));
    } else {
      text += c;
    }
  }
  return text + ')';
}

// The standard fonts have no black weight: Arial Black is bold.
bool IsBold(const platform::Font& font) { return platform::WeightOf(font) != platform::FontWeight::Regular; }

std::string FontObject(std::string_view baseFont) {
  std::string differences;
  for (const auto& difference : pdffont::Differences) {
    differences += ' ' + std::to_string(difference.Code) + " /" + std::string(difference.Glyph);
  }
  // The reader takes the Widths array as the widths of codes 32 to 255 in order, matching
  // /FirstChar and /LastChar, so the bold face needs its own table.
  const auto& widths = baseFont == "Helvetica-Bold" ? pdffont::BoldWidths : pdffont::RegularWidths;
  std::string widthList;
  // Sixteen numbers per line keep the object readable; the line breaks do not change its meaning.
  for (std::size_t i = 0; i < widths.size(); ++i) widthList += (i % 16 == 0 ? "\n" : " ") + std::to_string(widths[i]);
  return "<< /Type /Font /Subtype /Type1 /BaseFont /" + std::string(baseFont) +
         "\n/Encoding << /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [" + differences +
         "] >>\n/FirstChar 32 /LastChar 255 /Widths [" + widthList + "] >>";
}

}  // namespace

std::string PdfEncoded(std::string_view utf8) {
  std::string encoded;
  while (!utf8.empty()) {
    const platform::Utf8Char next = platform::DecodeUtf8(utf8);
    // A malformed sequence becomes a single '?' while DecodeUtf8's Length still skips its bytes.
    encoded += next.WellFormed ? EncodedByte(next.Code) : '?';
    utf8.remove_prefix(next.Length);
  }
  return encoded;
}

double HelveticaWidth(std::string_view utf8, double size, bool bold) {
  const auto& widths = bold ? pdffont::BoldWidths : pdffont::RegularWidths;
  long thousandths = 0;
  // Widths are in thousandths of the font size, and unknown characters are measured as the '?'
  // that is drawn. For example, three bytes of width 500 at size 10 give 1500 × 10 / 1000 = 15.
  for (const char c : PdfEncoded(utf8)) thousandths += widths[static_cast<unsigned char>(c) - 32];
  return static_cast<double>(thousandths) * size / 1000.0;
}

PdfCanvas::PdfCanvas(double pageWidth, double pageHeight) : pageWidth_(pageWidth), pageHeight_(pageHeight) {
  // A font is set from the start, so MeasureText and Text work before any SetFont.
  SetFont(platform::FormFont);
}

void PdfCanvas::Place(PointF origin, double scale) {
  // A clip set under the old placement would stay in force with the old coordinates, so it is
  // ended first.
  EndClip();
  origin_ = origin;
  scale_ = scale;
}

std::string PdfCanvas::At(PointF point) const {
  // Example: with origin (42, 100) and scale 0.5, the point (10, 20) becomes x = 42 + 5 = 47 and y
  // = 841.89 − (100 + 10) = 731.89 on an A4 page.
  return Number(origin_.X + point.X * scale_) + ' ' + Number(pageHeight_ - (origin_.Y + point.Y * scale_));
}

void PdfCanvas::SetPen(Colour colour, double width, platform::LineStyle style) {
  penColour_ = colour;
  penWidth_ = width > 0 ? width : 1;  // the thinnest line is one unit, as in the SVG
  penStyle_ = style;
}

void PdfCanvas::UsePen() {
  const double width = penWidth_ * scale_;
  std::string dash = "[] 0 d";
  // Dash and gap lengths follow the scaled width, so dashes keep their shape at any placement
  // scale.
  if (penStyle_ == platform::LineStyle::Dash) dash = '[' + Number(4 * width) + ' ' + Number(2 * width) + "] 0 d";
  if (penStyle_ == platform::LineStyle::Dot) dash = '[' + Number(width) + ' ' + Number(2 * width) + "] 0 d";
  const std::string stroke = ColourOperands(penColour_) + " RG " + Number(width) + " w " + dash + '\n';
  // The whole operator text is compared, so a change of colour, width or dash writes all three
  // again.
  if (stroke == strokeSet_) return;
  content_ += stroke;
  strokeSet_ = stroke;
}

void PdfCanvas::UseFill(Colour colour) {
  const std::string fill = ColourOperands(colour) + " rg\n";
  if (fill == fillSet_) return;
  content_ += fill;
  fillSet_ = fill;
}

// Every reader antialiases on its own.
void PdfCanvas::SetSmooth(bool) {}

void PdfCanvas::SetFont(const platform::Font& font) { font_ = font; }

void PdfCanvas::EndClip() {
  if (!clipped_) return;
  content_ += "Q\n";
  clipped_ = false;
  // Q returns to the state saved before the clip's q, which drops any colour or width set inside
  // it, so the next pen and fill must be written again.
  strokeSet_.clear();
  fillSet_.clear();
}

void PdfCanvas::RectPath(const RectF& area) {
  // The re operator starts from the lower-left corner and grows upwards, so the rectangle's bottom
  // edge, once flipped by At, is that corner.
  content_ += At({area.Left, area.Bottom()}) + ' ' + Number(area.Width * scale_) + ' ' + Number(area.Height * scale_) +
              " re";
}

void PdfCanvas::SetClip(const RectF& area) {
  EndClip();
  content_ += "q ";
  RectPath(area);
  // W n makes the path the clip without painting it.
  content_ += " W n\n";
  clipped_ = true;
}

void PdfCanvas::ResetClip() { EndClip(); }

void PdfCanvas::Line(PointF from, PointF to) {
  UsePen();
  content_ += At(from) + " m " + At(to) + " l S\n";
}

void PdfCanvas::Polyline(std::span<const PointF> points) {
  if (points.size() < 2) return;
  UsePen();
  content_ += At(points[0]) + " m";
  for (std::size_t i = 1; i < points.size(); ++i) content_ += '\n' + At(points[i]) + " l";
  content_ += " S\n";
}

void PdfCanvas::Segments(std::span<const PointF> ends) {
  if (ends.size() < 2) return;
  UsePen();
  // Points are taken in pairs, and a last point with no partner is left out. One S strokes all the
  // pairs together.
  for (std::size_t i = 0; i + 1 < ends.size(); i += 2) content_ += At(ends[i]) + " m " + At(ends[i + 1]) + " l\n";
  content_ += "S\n";
}

void PdfCanvas::FillRect(const RectF& area, Colour colour, double opacity) {
  if (opacity <= 0) return;
  if (opacity >= 1) {
    UseFill(colour);
    RectPath(area);
    content_ += " f\n";
    return;
  }
  const long long thousandths = std::llround(opacity * 1000);
  // The name is computed before the insertion, so new opacities get A0, A1 and so on, while a
  // repeated opacity keeps its first name.
  const auto state = opacities_.try_emplace(thousandths, "A" + std::to_string(opacities_.size())).first;
  // Inside its own save and restore, so the opacity ends with this rectangle.
  content_ += "q /" + state->second + " gs " + ColourOperands(colour) + " rg ";
  RectPath(area);
  content_ += " f Q\n";
}

void PdfCanvas::FrameRect(const RectF& area) {
  UsePen();
  RectPath(area);
  content_ += " S\n";
}

void PdfCanvas::Dot(PointF centre, double radius, Colour fill) {
  UsePen();
  UseFill(fill);
  const double r = radius;
  const double h = radius * CircleHandle;
  const double x = centre.X;
  const double y = centre.Y;
  content_ += At({x + r, y}) + " m\n";
  const PointF curves[4][3] = {{{x + r, y + h}, {x + h, y + r}, {x, y + r}},
                               {{x - h, y + r}, {x - r, y + h}, {x - r, y}},
                               {{x - r, y - h}, {x - h, y - r}, {x, y - r}},
                               {{x + h, y - r}, {x + r, y - h}, {x + r, y}}};
  for (const auto& curve : curves) content_ += At(curve[0]) + ' ' + At(curve[1]) + ' ' + At(curve[2]) + " c\n";
  // The b operator closes the four quarter arcs, then fills with the fill colour and strokes with
  // the pen.
  content_ += "b\n";
}

void PdfCanvas::Text(PointF topLeft, std::string_view utf8, Colour colour) {
  UseFill(colour);
  const double size = font_.PixelHeight;
  // F1 and F2 are the resource names Document binds to the Helvetica and Helvetica-Bold objects.
  // The text origin in PDF is the baseline, so the top is moved down by the ascent.
  content_ += "BT /" + std::string(IsBold(font_) ? "F2 " : "F1 ") + Number(size * scale_) + " Tf " +
              At({topLeft.X, topLeft.Y + size * Ascent}) + " Td " + LiteralString(PdfEncoded(utf8)) + " Tj ET\n";
}

platform::TextSize PdfCanvas::MeasureText(std::string_view utf8) {
  const double size = font_.PixelHeight;
  return {HelveticaWidth(utf8, size, IsBold(font_)), size * (Ascent + Descent)};
}

std::string PdfCanvas::Document(std::string_view producer) const {
  std::string content = content_;
  // The content is a copy here because Document is const, so a clip still open gets its Q only in
  // the written file.
  if (clipped_) content += "Q\n";
  std::string states;
  for (const auto& [thousandths, name] : opacities_) {
    states += " /" + name + " << /Type /ExtGState /ca " + Number(static_cast<double>(thousandths) / 1000) + " >>";
  }
  // Objects are numbered 1 to 7 in this order, and the references written in them (2 0 R, 3 0 R up
  // to 7 0 R, /Root, /Info) depend on that order.
  const std::vector<std::string> objects = {
      "<< /Type /Catalog /Pages 2 0 R >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(pageWidth_) + ' ' + Number(pageHeight_) +
          "]\n/Resources << /Font << /F1 5 0 R /F2 6 0 R >> /ExtGState <<" + states +
          " >> >>\n/Contents 4 0 R >>",
      "<< /Length " + std::to_string(content.size()) + " >>\nstream\n" + content + "endstream",
      FontObject("Helvetica"),
      FontObject("Helvetica-Bold"),
      "<< /Producer " + LiteralString(PdfEncoded(producer)) + " >>",
  };
  // A binary comment line tells transfer programs that the file is not plain text.
  std::string file = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<std::size_t> offsets;
  for (std::size_t i = 0; i < objects.size(); ++i) {
    offsets.push_back(file.size());
    file += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const std::size_t xref = file.size();
  // Entry 0 is the required free head of the list. Each entry is exactly 20 bytes, with a
  // ten-digit offset, so readers can locate objects by position.
  file += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (const std::size_t offset : offsets) {
    const std::string digits = std::to_string(offset);
    file += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
  }
  file += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R /Info 7 0 R >>\nstartxref\n" +
          std::to_string(xref) + "\n%%EOF\n";
  return file;
}

}  // namespace viewer
