/*
 * Carries out the program's Canvas calls with a QPainter. PainterCanvas turns points, rectangles,
 * pens and UTF-8 texts into Qt types and passes them to the painter it was given. PictureCanvas
 * owns a white RGB32 image with a painter open on it for the picture's whole life, and hands out a
 * PainterCanvas on that painter; the drawing leaves as PNG bytes or as packed pixel words.
 * DrawingToolkit makes sure a QGuiApplication exists, starting one on the offscreen platform when
 * the process has none, since Qt's fonts and text need one.
 */
#include "platform/window/Canvas.h"

#include <algorithm>

#include <QBuffer>
#include <QByteArray>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPen>

#include "platform/window/Dialogs.h"
#include "platform/window/qt/Native.h"

namespace platform {

namespace {

QPointF ToQPoint(PointF point) { return {point.X, point.Y}; }
QRectF ToQRect(const RectF& area) { return {area.Left, area.Top, area.Width, area.Height}; }

// Solid, and any value not listed, falls through to a solid line.
Qt::PenStyle ToQPenStyle(LineStyle style) {
  switch (style) {
    case LineStyle::Dash: return Qt::DashLine;
    case LineStyle::Dot: return Qt::DotLine;
    case LineStyle::Solid: break;
  }
  return Qt::SolidLine;
}

}  // namespace

// A new canvas starts from a known state whatever the painter held: a width-0 black pen (Qt draws
// it one pixel wide), no fill and no antialiasing.
PainterCanvas::PainterCanvas(QPainter& painter) : painter_(painter) {
  painter_.setPen(QPen(Qt::black, 0));
  painter_.setBrush(Qt::NoBrush);
  painter_.setRenderHint(QPainter::Antialiasing, false);
}

void PainterCanvas::SetPen(Colour colour, double width, LineStyle style) {
  QPen pen(ToQColor(colour), width, ToQPenStyle(style));
  // A cosmetic pen keeps its width in device pixels, so a transform on the painter does not
  // thicken or thin the lines.
  pen.setCosmetic(true);
  painter_.setPen(pen);
}

void PainterCanvas::SetSmooth(bool smooth) { painter_.setRenderHint(QPainter::Antialiasing, smooth); }

void PainterCanvas::SetFont(const Font& font) { painter_.setFont(PixelFont(font)); }

// This clip replaces any earlier one and turns clipping on; ResetClip only turns it off.
void PainterCanvas::SetClip(const RectF& area) { painter_.setClipRect(ToQRect(area)); }

void PainterCanvas::ResetClip() { painter_.setClipping(false); }

void PainterCanvas::Line(PointF from, PointF to) { painter_.drawLine(ToQPoint(from), ToQPoint(to)); }

void PainterCanvas::Polyline(std::span<const PointF> points) {
  // points_ is a member buffer shared with Segments, resized on each call rather than built anew.
  points_.resize(static_cast<qsizetype>(points.size()));
  std::transform(points.begin(), points.end(), points_.begin(), ToQPoint);
  // A thick antialiased line is filled as an outline, which costs more than linear time for a long
  // self-crossing line, so it is drawn in short pieces.
  const bool outlined = painter_.testRenderHint(QPainter::Antialiasing) && painter_.pen().widthF() > 1;
  // Pieces overlap by one point, so the line stays joined. With 200 points and an outlined pen,
  // the loop draws points 0 to 64, 64 to 128, 128 to 192, then 192 to 199. Otherwise the whole
  // line is one call, and the step is at least 1 so it is never zero.
  const qsizetype piece = outlined ? 64 : std::max<qsizetype>(points_.size(), 1);
  for (qsizetype first = 0; first + 1 < points_.size(); first += piece) {
    painter_.drawPolyline(points_.constData() + first, static_cast<int>(std::min(piece + 1, points_.size() - first)));
  }
}

void PainterCanvas::Segments(std::span<const PointF> ends) {
  // An odd trailing point is dropped: 5 ends give 4 points, which make 2 separate lines.
  points_.resize(static_cast<qsizetype>(ends.size() / 2 * 2));
  std::transform(ends.begin(), ends.begin() + points_.size(), points_.begin(), ToQPoint);
  painter_.drawLines(points_.constData(), static_cast<int>(points_.size() / 2));
}

void PainterCanvas::FillRect(const RectF& area, Colour colour, double opacity) {
  QColor fill = ToQColor(colour);
  // The opacity is clamped to 0 to 1, so 1.5 fills fully opaque. fillRect does not use the pen or
  // the brush.
  fill.setAlphaF(static_cast<float>(std::clamp(opacity, 0.0, 1.0)));
  painter_.fillRect(ToQRect(area), fill);
}

void PainterCanvas::FrameRect(const RectF& area) {
  // The brush is cleared again so the rectangle is only outlined, with the current pen.
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(ToQRect(area));
}

void PainterCanvas::Dot(PointF centre, double radius, Colour fill) {
  painter_.setBrush(ToQColor(fill));
  painter_.drawEllipse(ToQPoint(centre), radius, radius);
  // The brush is reset so later shapes are not filled with the dot's colour.
  painter_.setBrush(Qt::NoBrush);
}

void PainterCanvas::Text(PointF topLeft, std::string_view utf8, Colour colour) {
  const QPen pen = painter_.pen();
  painter_.setPen(ToQColor(colour));
  const QFontMetricsF metrics(painter_.font());
  // drawText places text by its baseline, so adding the ascent makes topLeft the top of the text.
  // The pen is saved and restored so the text colour does not carry over into lines.
  painter_.drawText(QPointF(topLeft.X, topLeft.Y + metrics.ascent()), FromUtf8(utf8));
  painter_.setPen(pen);
}

TextSize PainterCanvas::MeasureText(std::string_view utf8) {
  const QFontMetricsF metrics(painter_.font());
  // The width is the text's advance and the height the font's line height, both in the canvas's
  // current font.
  return {metrics.horizontalAdvance(FromUtf8(utf8)), metrics.height()};
}

// The picture: an image with a painter on it for the picture's whole life.
class PictureCanvas::Native {
public:
  // The member order matters: Image must exist before Painter opens on it, and Canvas takes
  // Painter. Destruction runs the other way, so the painter ends before the image goes.
  Native(int width, int height) : Image(WhiteImage(width, height)), Painter(&Image) {}
  static QImage WhiteImage(int width, int height) {
    // At least 1×1, so a size of 0 or less still gives the painter a device; 0×10 becomes 1×10.
    QImage image(std::max(width, 1), std::max(height, 1), QImage::Format_RGB32);
    image.fill(Qt::white);
    return image;
  }
  QImage Image;
  QPainter Painter;
  PainterCanvas Canvas{Painter};
};

PictureCanvas::PictureCanvas(int width, int height) : native_(std::make_unique<Native>(width, height)) {
  // The picture starts in the form font, set after Canvas has reset pen, brush and antialiasing.
  native_->Painter.setFont(PixelFont(FormFont));
}

PictureCanvas::~PictureCanvas() = default;

int PictureCanvas::Width() const { return native_->Image.width(); }

int PictureCanvas::Height() const { return native_->Image.height(); }

Canvas& PictureCanvas::Draw() { return native_->Canvas; }

std::string PictureCanvas::PngBytes() {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  // The PNG is written into memory; a failed save gives an empty string.
  if (!native_->Image.save(&buffer, "PNG")) return {};
  return bytes.toStdString();
}

Picture PictureCanvas::Pixels() {
  const QImage& image = native_->Image;
  Picture picture{image.width(), image.height(), {}};
  picture.Pixels.reserve(static_cast<std::size_t>(image.width()) * static_cast<std::size_t>(image.height()));
  for (int y = 0; y < image.height(); ++y) {
    // Each scan line is copied on its own, so rows come out packed: width words per row, top to
    // bottom. RGB32 stores pixels as 0xffRRGGBB, so every pixel comes out opaque.
    const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    picture.Pixels.insert(picture.Pixels.end(), line, line + image.width());
  }
  return picture;
}

// Qt's drawing without a display: the offscreen platform, unless the process has its toolkit.
class DrawingToolkit::State {
public:
  State(int& argc, char** argv) {
    // When the process already has an application, nothing is done and own_ stays empty.
    if (QGuiApplication::instance() != nullptr) return;
    // The platform variable must be set before the application is constructed; it overrides any
    // value set outside.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    own_ = std::make_unique<QGuiApplication>(argc, argv);
  }

private:
  // Set only when this state made the application, which then ends with the DrawingToolkit.
  std::unique_ptr<QGuiApplication> own_;
};

DrawingToolkit::DrawingToolkit(int& argc, char** argv) : state_(std::make_unique<State>(argc, argv)) {}

DrawingToolkit::~DrawingToolkit() = default;

}  // namespace platform
