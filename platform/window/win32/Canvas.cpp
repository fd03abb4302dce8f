// The canvas on GDI+ (antialiased lines, text in the program's fonts), the in-memory picture with
// its PNG bytes from GDI+'s own encoder, and drawing without a display.

#include <windows.h>
#include <objbase.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <stdexcept>

#include "platform/window/win32/Drawing.h"
#include "platform/window/win32/Native.h"

namespace platform {

namespace {

using PenHandle = std::unique_ptr<gdiplus::Pen, GdipRelease<gdiplus::Pen, gdiplus::GdipDeletePen>>;
using FontHandle = std::unique_ptr<gdiplus::Font, GdipRelease<gdiplus::Font, gdiplus::GdipDeleteFont>>;
using FormatHandle =
    std::unique_ptr<gdiplus::StringFormat, GdipRelease<gdiplus::StringFormat, gdiplus::GdipDeleteStringFormat>>;

// Deleter for BrushHandle: the solid fill is deleted through the generic brush call, so it is cast
// to its base Brush type first. An empty handle, which a failed GdipCreateSolidFill leaves, is
// skipped.
struct BrushRelease {
  void operator()(gdiplus::SolidFill* brush) const {
    if (brush != nullptr) gdiplus::GdipDeleteBrush(reinterpret_cast<gdiplus::Brush*>(brush));
  }
};
using BrushHandle = std::unique_ptr<gdiplus::SolidFill, BrushRelease>;

// Starts GDI+ when constructed and throws if it cannot, then shuts it down with the same token
// when destroyed. It cannot be copied, because two copies would shut down one token twice.
class GdiPlusSession {
public:
  GdiPlusSession() {
    const gdiplus::StartupInput input;
    if (gdiplus::GdiplusStartup(&token_, &input, nullptr) != gdiplus::Ok) {
      throw std::runtime_error("GDI+ could not be started");
    }
  }
  ~GdiPlusSession() { gdiplus::GdiplusShutdown(token_); }
  GdiPlusSession(const GdiPlusSession&) = delete;
  GdiPlusSession& operator=(const GdiPlusSession&) = delete;

private:
  // Filled in by GdiplusStartup; GdiplusShutdown needs this same value back.
  ULONG_PTR token_ = 0;
};

// The result of the creation is not checked: a failure leaves the handle empty, and its deleter
// then does nothing.
BrushHandle SolidBrush(gdiplus::Argb colour) {
  gdiplus::SolidFill* brush = nullptr;
  gdiplus::GdipCreateSolidFill(colour, &brush);
  return BrushHandle(brush);
}

// The flat API takes the generic Brush pointer. This is only a view: ownership stays with the
// handle.
gdiplus::Brush* AsBrush(const BrushHandle& brush) { return reinterpret_cast<gdiplus::Brush*>(brush.get()); }

// Narrows the program's double coordinates to GDI+'s float point; Polyline uses it to fill its
// point buffer.
gdiplus::PointF ToPoint(PointF point) { return {static_cast<float>(point.X), static_cast<float>(point.Y)}; }

// GDI+ draws TrueType fonts only. The family goes through the system's font substitution (the font
// a GDI LOGFONT of the program's font gets), then through families every system of ours has. The
// height is the designed one: the canvas's own scale takes it to the display.
FontHandle CreateCanvasFont(const Font& font) {
  // Creating the GDI font at DesignedDpi and reading its LOGFONT back gives the face and height
  // the system chose. The GDI object is freed when system goes out of scope.
  const GdiObject<HFONT> system(CreatePixelFont(font, DesignedDpi));
  LOGFONTW wanted{};
  GetObjectW(system.Get(), sizeof wanted, &wanted);
  // GdipCreateFontFromLogfontW needs a device context to resolve the LOGFONT; a memory one serves.
  // It is deleted after the loop, whether or not a font was made.
  HDC dc = CreateCompatibleDC(nullptr);
  FontHandle made;
  // The leading null entry tries the system's own face first; each later entry overwrites
  // lfFaceName with at most LF_FACESIZE - 1 characters.
  constexpr std::array<const wchar_t*, 5> fallbacks{nullptr, L"Microsoft Sans Serif", L"Arial", L"Liberation Sans",
                                                    L"Tahoma"};
  // The loop stops at the first family GDI+ accepts. If it accepts none, made stays empty: SetFont
  // keeps a null font, and Text and MeasureText then draw and measure nothing.
  for (const wchar_t* family : fallbacks) {
    if (family != nullptr) wcsncpy(wanted.lfFaceName, family, LF_FACESIZE - 1);
    gdiplus::Font* candidate = nullptr;
    if (gdiplus::GdipCreateFontFromLogfontW(dc, &wanted, &candidate) == gdiplus::Ok && candidate != nullptr) {
      made.reset(candidate);
      break;
    }
  }
  DeleteDC(dc);
  return made;
}

// The generic typographic format is shared, so the flags go on a clone. NoWrap and NoClip let text
// run freely from a zero-sized layout rectangle, and MeasureTrailingSpaces counts trailing blanks
// in the width. If cloning fails, the handle is empty.
FormatHandle CreateLineFormat() {
  // The typographic format adds no padding, so a text's measured width is its advance.
  gdiplus::StringFormat* generic = nullptr;
  gdiplus::StringFormat* own = nullptr;
  gdiplus::GdipStringFormatGetGenericTypographic(&generic);
  if (generic != nullptr) gdiplus::GdipCloneStringFormat(generic, &own);
  if (own != nullptr) {
    gdiplus::GdipSetStringFormatFlags(own, gdiplus::StringFormatFlagsNoWrap | gdiplus::StringFormatFlagsNoClip |
                                               gdiplus::StringFormatFlagsMeasureTrailingSpaces);
  }
  return FormatHandle(own);
}

// Solid, and any style without a case here, gives a solid pen.
int DashOf(LineStyle style) {
  switch (style) {
    case LineStyle::Dash: return gdiplus::DashStyleDash;
    case LineStyle::Dot: return gdiplus::DashStyleDot;
    case LineStyle::Solid: break;
  }
  return gdiplus::DashStyleSolid;
}

// Calls the encoder list twice: first for its count and byte size, then to fill a buffer of that
// size. The MIME type picks the PNG encoder. If either call fails, or no encoder has that type,
// the result is nullopt.
std::optional<CLSID> PngEncoder() {
  UINT count = 0;
  UINT size = 0;
  if (gdiplus::GdipGetImageEncodersSize(&count, &size) != gdiplus::Ok || size == 0) return std::nullopt;
  // A byte buffer, not a vector of records: the size includes the strings that the records point
  // into.
  std::vector<std::byte> space(size);
  auto* encoders = reinterpret_cast<gdiplus::ImageCodecInfo*>(space.data());
  if (gdiplus::GdipGetImageEncoders(count, size, encoders) != gdiplus::Ok) return std::nullopt;
  for (UINT i = 0; i < count; ++i) {
    if (encoders[i].MimeType != nullptr && wcscmp(encoders[i].MimeType, L"image/png") == 0) return encoders[i].Clsid;
  }
  return std::nullopt;
}

// Deleter for the COM stream: one Release for the reference that CreateStreamOnHGlobal handed out.
struct StreamRelease {
  void operator()(IStream* stream) const {
    if (stream != nullptr) stream->Release();
  }
};

}  // namespace

// The function-local static starts GDI+ on the first call only, and shuts it down at program exit.
// If starting throws, the static stays unbuilt, and the next call tries again.
void EnsureDrawing() { static const GdiPlusSession session; }

// Gives the pen's width in device pixels. A sharp pen is rounded to whole pixels, and both kinds
// are at least one. For example, width 1 at scale 1.5 gives 1.5 smooth and 2 sharp; width 0 gives
// 1 either way.
double DevicePenWidth(double width, double scale, bool smooth) {
  const double device = width * scale;
  return std::max(smooth ? device : std::round(device), 1.0);
}

// Opacity is clamped to 0..1 and rounded to an alpha of 0..255, which goes in the top byte above
// red, green and blue. For example, 0.5 gives lround(127.5) = 128.
gdiplus::Argb ArgbOf(Colour colour, double opacity) {
  const auto alpha = static_cast<gdiplus::Argb>(std::lround(std::clamp(opacity, 0.0, 1.0) * 255.0));
  return alpha << 24 | gdiplus::Argb{colour.Red} << 16 | gdiplus::Argb{colour.Green} << 8 | gdiplus::Argb{colour.Blue};
}

// --- The canvas ------------------------------------------------------------------------------------

struct GraphicsCanvas::Tools {
  // Rebuilt by every SetPen call; the old pen is released only once the new one is in place.
  PenHandle Pen;
  // Colour, width and style keep the last SetPen arguments, so that SetSmooth can rebuild the pen
  // with another rounding.
  Colour PenColour;
  double PenWidth = 0.0;
  LineStyle PenStyle = LineStyle::Solid;
  // Mirrors the smoothing mode, and chooses the rounding in DevicePenWidth.
  bool Smooth = false;
  // May be null when no fallback family was accepted.
  FontHandle TextFont;
  // The font that TextFont was made from, so SetFont can skip rebuilding it; empty until the first
  // SetFont.
  std::optional<Font> FontShown;
  // Made once per canvas and shared by Text and MeasureText, so a text is drawn and measured
  // alike.
  FormatHandle LineFormat = CreateLineFormat();
};

GraphicsCanvas::GraphicsCanvas(gdiplus::Graphics* graphics, double scale)
    : graphics_(graphics), scale_(scale), tools_(std::make_unique<Tools>()) {
  // GDI+ puts pixel centres on whole coordinates; the program's pixel (0, 0) covers 0..1, its centre
  // at (0.5, 0.5), as on the other canvases. The scale comes first: the half pixel is the device's.
  gdiplus::GdipScaleWorldTransform(graphics_, static_cast<float>(scale_), static_cast<float>(scale_),
                                   gdiplus::MatrixOrderPrepend);
  // Appended after the scale, the shift is in device units. At scale 1 the program point 0.5 goes
  // to 0, the centre GDI+ gives device pixel 0. At any scale the program point 0 goes to -0.5,
  // that pixel's left edge.
  gdiplus::GdipTranslateWorldTransform(graphics_, -0.5F, -0.5F, gdiplus::MatrixOrderAppend);
  gdiplus::GdipSetTextRenderingHint(graphics_, gdiplus::TextRenderingHintAntiAlias);
  // Width 0 becomes one device pixel in DevicePenWidth. SetSmooth then rebuilds this pen with its
  // rounding.
  SetPen(colors::clWindowText, 0, LineStyle::Solid);
  SetSmooth(false);
  SetFont(FormFont);
}

GraphicsCanvas::~GraphicsCanvas() = default;

// The pen stays in world units, so the transform scales it; hence the division by the scale. For
// example, width 1, scale 1.5, sharp: round(1.5) = 2 device pixels, so 2 / 1.5 ≈ 1.33 world units.
// If creation fails, Pen becomes null.
void GraphicsCanvas::SetPen(Colour colour, double width, LineStyle style) {
  tools_->PenColour = colour;
  tools_->PenWidth = width;
  tools_->PenStyle = style;
  // The pen is given in the canvas's units, which the scale takes to the display.
  const double drawn = DevicePenWidth(width, scale_, tools_->Smooth) / scale_;
  gdiplus::Pen* pen = nullptr;
  gdiplus::GdipCreatePen1(ArgbOf(colour), static_cast<float>(drawn), gdiplus::UnitWorld, &pen);
  if (pen != nullptr) gdiplus::GdipSetPenDashStyle(pen, DashOf(style));
  tools_->Pen.reset(pen);
}

// Setting the graphics' smoothing mode affects everything drawn afterwards, not only lines.
void GraphicsCanvas::SetSmooth(bool smooth) {
  tools_->Smooth = smooth;
  gdiplus::GdipSetSmoothingMode(graphics_, smooth ? gdiplus::SmoothingModeAntiAlias : gdiplus::SmoothingModeNone);
  // Sharp and smooth pens round their widths differently.
  SetPen(tools_->PenColour, tools_->PenWidth, tools_->PenStyle);
}

// An equal font is rebuilt anyway when the last attempt gave no font, so a failed creation is
// retried.
void GraphicsCanvas::SetFont(const Font& font) {
  if (tools_->FontShown == font && tools_->TextFont != nullptr) return;
  tools_->TextFont = CreateCanvasFont(font);
  tools_->FontShown = font;
}

// The rectangle is in program coordinates, and goes through the world transform. It replaces any
// earlier clip, until ResetClip.
void GraphicsCanvas::SetClip(const RectF& area) {
  gdiplus::GdipSetClipRect(graphics_, static_cast<float>(area.Left), static_cast<float>(area.Top),
                           static_cast<float>(area.Width), static_cast<float>(area.Height), gdiplus::CombineModeReplace);
}

void GraphicsCanvas::ResetClip() { gdiplus::GdipResetClip(graphics_); }

void GraphicsCanvas::Line(PointF from, PointF to) {
  gdiplus::GdipDrawLine(graphics_, tools_->Pen.get(), static_cast<float>(from.X), static_cast<float>(from.Y),
                        static_cast<float>(to.X), static_cast<float>(to.Y));
}

// Fewer than two points draws nothing. The member points_ buffer is resized in place, so its
// storage is reused across calls.
void GraphicsCanvas::Polyline(std::span<const PointF> points) {
  if (points.size() < 2) return;
  points_.resize(points.size());
  std::transform(points.begin(), points.end(), points_.begin(), ToPoint);
  // A thick antialiased line is widened into an outline first, which costs more than linear time
  // for a long self-crossing line: it is drawn in short pieces.
  const bool outlined = tools_->Smooth && DevicePenWidth(tools_->PenWidth, scale_, true) > 1;
  // Each piece takes piece + 1 points, so neighbouring pieces share an end point. For example, 130
  // points give pieces 0..64, 64..128 and 128..129.
  const std::size_t piece = outlined ? 64 : points_.size();
  for (std::size_t first = 0; first + 1 < points_.size(); first += piece) {
    const std::size_t count = std::min(piece + 1, points_.size() - first);
    gdiplus::GdipDrawLines(graphics_, tools_->Pen.get(), points_.data() + first, static_cast<INT>(count));
  }
}

// The points are taken in pairs: 0-1, 2-3 and so on. A last point without a partner is ignored.
void GraphicsCanvas::Segments(std::span<const PointF> ends) {
  for (std::size_t i = 0; i + 1 < ends.size(); i += 2) Line(ends[i], ends[i + 1]);
}

// An opacity of zero or less draws nothing. Each call makes, and frees, its own brush.
void GraphicsCanvas::FillRect(const RectF& area, Colour colour, double opacity) {
  if (opacity <= 0) return;
  const BrushHandle brush = SolidBrush(ArgbOf(colour, opacity));
  gdiplus::GdipFillRectangle(graphics_, AsBrush(brush), static_cast<float>(area.Left), static_cast<float>(area.Top),
                             static_cast<float>(area.Width), static_cast<float>(area.Height));
}

void GraphicsCanvas::FrameRect(const RectF& area) {
  gdiplus::GdipDrawRectangle(graphics_, tools_->Pen.get(), static_cast<float>(area.Left), static_cast<float>(area.Top),
                             static_cast<float>(area.Width), static_cast<float>(area.Height));
}

// The circle is filled with the given colour, then outlined with the current pen. The radius is
// used for both axes.
void GraphicsCanvas::Dot(PointF centre, double radius, Colour fill) {
  const auto left = static_cast<float>(centre.X - radius);
  const auto top = static_cast<float>(centre.Y - radius);
  const auto diameter = static_cast<float>(2 * radius);
  const BrushHandle brush = SolidBrush(ArgbOf(fill));
  gdiplus::GdipFillEllipse(graphics_, AsBrush(brush), left, top, diameter, diameter);
  gdiplus::GdipDrawEllipse(graphics_, tools_->Pen.get(), left, top, diameter, diameter);
}

// Empty text, or no usable font, draws nothing. The zero-sized layout rectangle, with the NoWrap
// and NoClip flags, makes the text start at topLeft.
void GraphicsCanvas::Text(PointF topLeft, std::string_view utf8, Colour colour) {
  const std::wstring text = WideText(utf8);
  if (text.empty() || tools_->TextFont == nullptr) return;
  const BrushHandle brush = SolidBrush(ArgbOf(colour));
  const gdiplus::RectF layout{static_cast<float>(topLeft.X), static_cast<float>(topLeft.Y), 0, 0};
  gdiplus::GdipDrawString(graphics_, text.c_str(), static_cast<INT>(text.size()), tools_->TextFont.get(), &layout,
                          tools_->LineFormat.get(), AsBrush(brush));
}

// The height is the font's line spacing in the graphics' units, given even for empty text (width
// 0). Without a font, both are zero. The width is the measured bounds' width under the shared
// typographic format.
TextSize GraphicsCanvas::MeasureText(std::string_view utf8) {
  if (tools_->TextFont == nullptr) return {};
  float height = 0;
  gdiplus::GdipGetFontHeight(tools_->TextFont.get(), graphics_, &height);
  const std::wstring text = WideText(utf8);
  if (text.empty()) return {0.0, height};
  const gdiplus::RectF layout{0, 0, 0, 0};
  gdiplus::RectF bounds{};
  gdiplus::GdipMeasureString(graphics_, text.c_str(), static_cast<INT>(text.size()), tools_->TextFont.get(), &layout,
                             tools_->LineFormat.get(), &bounds, nullptr, nullptr);
  return {bounds.Width, height};
}

// --- The picture -----------------------------------------------------------------------------------

class PictureCanvas::Native {
public:
  // Sizes below 1 become 1, so the bitmap can always be asked for. EnsureDrawing runs before any
  // GDI+ call.
  Native(int width, int height) : Width(std::max(width, 1)), Height(std::max(height, 1)) {
    EnsureDrawing();
    gdiplus::Bitmap* bitmap = nullptr;
    // Stride 0 with null bits lets GDI+ allocate the pixels itself. The 32bppRGB format stores no
    // alpha.
    if (gdiplus::GdipCreateBitmapFromScan0(Width, Height, 0, gdiplus::PixelFormat32bppRGB, nullptr, &bitmap) != gdiplus::Ok) {
      throw std::runtime_error("GDI+ could not make a picture of " + std::to_string(Width) + " x " + std::to_string(Height));
    }
    Image.reset(bitmap);
    // A picture is drawn for 96 DPI and says so in its file, whatever the display's scaling.
    gdiplus::GdipBitmapSetResolution(bitmap, DesignedDpi, DesignedDpi);
    gdiplus::Graphics* graphics = nullptr;
    gdiplus::GdipGetImageGraphicsContext(AsImage(), &graphics);
    Graphics.reset(graphics);
    // The picture starts white, not with undefined pixels.
    gdiplus::GdipGraphicsClear(graphics, ArgbOf(Colour{255, 255, 255}));
    Canvas = std::make_unique<GraphicsCanvas>(graphics);
  }
  // The bitmap viewed as its base Image, for the calls that take an Image.
  [[nodiscard]] gdiplus::Image* AsImage() const { return reinterpret_cast<gdiplus::Image*>(Image.get()); }

  int Width;
  int Height;
  // The members are destroyed in reverse order: the canvas first, then the graphics, then the
  // bitmap the graphics draws on.
  BitmapHandle Image;
  GraphicsHandle Graphics;
  std::unique_ptr<GraphicsCanvas> Canvas;
};

PictureCanvas::PictureCanvas(int width, int height) : native_(std::make_unique<Native>(width, height)) {}

PictureCanvas::~PictureCanvas() = default;

int PictureCanvas::Width() const { return native_->Width; }

int PictureCanvas::Height() const { return native_->Height; }

Canvas& PictureCanvas::Draw() { return *native_->Canvas; }

// The encoder is looked up once per program. Every failure along the way gives an empty string.
std::string PictureCanvas::PngBytes() {
  static const std::optional<CLSID> encoder = PngEncoder();
  if (!encoder) return {};
  IStream* made = nullptr;
  // With TRUE, the stream allocates its HGLOBAL and frees it on its last Release.
  if (FAILED(CreateStreamOnHGlobal(nullptr, TRUE, &made))) return {};
  const std::unique_ptr<IStream, StreamRelease> stream(made);
  if (gdiplus::GdipSaveImageToStream(native_->AsImage(), stream.get(), &*encoder, nullptr) != gdiplus::Ok) return {};
  ULARGE_INTEGER end{};
  // After the save, seeking zero bytes from the current place gives the number of bytes written.
  // The HGLOBAL itself may be larger.
  stream->Seek(LARGE_INTEGER{}, STREAM_SEEK_CUR, &end);
  HGLOBAL memory = nullptr;
  if (FAILED(GetHGlobalFromStream(stream.get(), &memory))) return {};
  const auto* bytes = static_cast<const char*>(GlobalLock(memory));
  if (bytes == nullptr) return {};
  std::string png(bytes, static_cast<std::size_t>(end.QuadPart));
  GlobalUnlock(memory);
  return png;
}

// Locking as 32bppARGB makes GDI+ convert each pixel to one 0xAARRGGBB value. If the lock fails,
// the picture keeps its size but has no pixels.
Picture PictureCanvas::Pixels() {
  Picture picture{native_->Width, native_->Height, {}};
  const gdiplus::Rect whole{0, 0, native_->Width, native_->Height};
  gdiplus::BitmapData data{};
  if (gdiplus::GdipBitmapLockBits(native_->Image.get(), &whole, gdiplus::ImageLockModeRead,
                                  gdiplus::PixelFormat32bppARGB, &data) != gdiplus::Ok) {
    return picture;
  }
  picture.Pixels.reserve(static_cast<std::size_t>(picture.Width) * static_cast<std::size_t>(picture.Height));
  // Rows are copied one at a time, because Stride may be larger than Width × 4 bytes.
  for (int y = 0; y < picture.Height; ++y) {
    const auto* line = reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(data.Scan0) +
                                                              static_cast<std::ptrdiff_t>(y) * data.Stride);
    picture.Pixels.insert(picture.Pixels.end(), line, line + picture.Width);
  }
  gdiplus::GdipBitmapUnlockBits(native_->Image.get(), &data);
  return picture;
}

// GDI+ draws into memory without a display; nothing else is needed for pictures.
class DrawingToolkit::State {};

// The command-line arguments are not used. GDI+ is started here, so it runs before any drawing.
DrawingToolkit::DrawingToolkit(int& /*argc*/, char** /*argv*/) : state_(std::make_unique<State>()) { EnsureDrawing(); }

DrawingToolkit::~DrawingToolkit() = default;

}  // namespace platform
