#pragma once
// The part of the system's GDI+ (gdiplus.dll, its flat C interface) that the canvas draws with:
// declared here in the terms of its documentation, with only the calls, types and values used.

#include <windows.h>
#include <objbase.h>

#include <cstdint>

namespace gdiplus {

using Status = int;  // 0: done
inline constexpr Status Ok = 0;
using Argb = std::uint32_t;  // 0xAARRGGBB
using Real = float;

struct Graphics;
struct Image;
struct Bitmap;  // an Image
struct Pen;
struct Brush;
struct SolidFill;  // a Brush
struct Font;
struct StringFormat;

struct PointF {
  Real X;
  Real Y;
};

struct RectF {
  Real X;
  Real Y;
  Real Width;
  Real Height;
};

struct Rect {
  INT X;
  INT Y;
  INT Width;
  INT Height;
};

struct StartupInput {
  UINT32 Version = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};

struct BitmapData {
  UINT Width;
  UINT Height;
  INT Stride;
  INT Format;
  void* Scan0;
  UINT_PTR Reserved;
};

struct ImageCodecInfo {
  CLSID Clsid;
  GUID FormatID;
  const WCHAR* CodecName;
  const WCHAR* DllName;
  const WCHAR* FormatDescription;
  const WCHAR* FilenameExtension;
  const WCHAR* MimeType;
  DWORD Flags;
  DWORD Version;
  DWORD SigCount;
  DWORD SigSize;
  const BYTE* SigPattern;
  const BYTE* SigMask;
};

inline constexpr INT PixelFormat32bppRGB = 0x00022009;
inline constexpr INT PixelFormat32bppARGB = 0x0026200A;
inline constexpr UINT ImageLockModeRead = 1;
inline constexpr INT UnitWorld = 0;
inline constexpr INT UnitPixel = 2;
inline constexpr INT SmoothingModeNone = 3;
inline constexpr INT SmoothingModeAntiAlias = 4;
inline constexpr INT MatrixOrderPrepend = 0;
inline constexpr INT MatrixOrderAppend = 1;
inline constexpr INT TextRenderingHintAntiAlias = 4;
inline constexpr INT CombineModeReplace = 0;
inline constexpr INT DashStyleSolid = 0;
inline constexpr INT DashStyleDash = 1;
inline constexpr INT DashStyleDot = 2;
inline constexpr INT StringFormatFlagsMeasureTrailingSpaces = 0x0800;
inline constexpr INT StringFormatFlagsNoWrap = 0x1000;
inline constexpr INT StringFormatFlagsNoClip = 0x4000;

extern "C" {
Status WINAPI GdiplusStartup(ULONG_PTR* token, const StartupInput* input, void* output);
void WINAPI GdiplusShutdown(ULONG_PTR token);

Status WINAPI GdipCreateFromHDC(HDC dc, Graphics** graphics);
Status WINAPI GdipDeleteGraphics(Graphics* graphics);
Status WINAPI GdipGraphicsClear(Graphics* graphics, Argb colour);
Status WINAPI GdipSetSmoothingMode(Graphics* graphics, INT mode);
Status WINAPI GdipTranslateWorldTransform(Graphics* graphics, Real dx, Real dy, INT order);
Status WINAPI GdipScaleWorldTransform(Graphics* graphics, Real sx, Real sy, INT order);
Status WINAPI GdipSetTextRenderingHint(Graphics* graphics, INT hint);
Status WINAPI GdipSetClipRect(Graphics* graphics, Real x, Real y, Real width, Real height, INT combine);
Status WINAPI GdipResetClip(Graphics* graphics);

Status WINAPI GdipCreatePen1(Argb colour, Real width, INT unit, Pen** pen);
Status WINAPI GdipDeletePen(Pen* pen);
Status WINAPI GdipSetPenDashStyle(Pen* pen, INT style);
Status WINAPI GdipCreateSolidFill(Argb colour, SolidFill** brush);
Status WINAPI GdipDeleteBrush(Brush* brush);

Status WINAPI GdipDrawLine(Graphics* graphics, Pen* pen, Real x1, Real y1, Real x2, Real y2);
Status WINAPI GdipDrawLines(Graphics* graphics, Pen* pen, const PointF* points, INT count);
Status WINAPI GdipDrawRectangle(Graphics* graphics, Pen* pen, Real x, Real y, Real width, Real height);
Status WINAPI GdipFillRectangle(Graphics* graphics, Brush* brush, Real x, Real y, Real width, Real height);
Status WINAPI GdipDrawEllipse(Graphics* graphics, Pen* pen, Real x, Real y, Real width, Real height);
Status WINAPI GdipFillEllipse(Graphics* graphics, Brush* brush, Real x, Real y, Real width, Real height);

Status WINAPI GdipCreateFontFromLogfontW(HDC dc, const LOGFONTW* logFont, Font** font);
Status WINAPI GdipDeleteFont(Font* font);
Status WINAPI GdipGetFontHeight(const Font* font, const Graphics* graphics, Real* height);
Status WINAPI GdipStringFormatGetGenericTypographic(StringFormat** format);
Status WINAPI GdipCloneStringFormat(const StringFormat* format, StringFormat** copy);
Status WINAPI GdipSetStringFormatFlags(StringFormat* format, INT flags);
Status WINAPI GdipDeleteStringFormat(StringFormat* format);
Status WINAPI GdipDrawString(Graphics* graphics, const WCHAR* text, INT length, const Font* font,
                             const RectF* layout, const StringFormat* format, const Brush* brush);
Status WINAPI GdipMeasureString(Graphics* graphics, const WCHAR* text, INT length, const Font* font,
                                const RectF* layout, const StringFormat* format, RectF* bounds, INT* fitted,
                                INT* lines);

Status WINAPI GdipCreateBitmapFromScan0(INT width, INT height, INT stride, INT format, BYTE* scan0, Bitmap** bitmap);
Status WINAPI GdipBitmapSetResolution(Bitmap* bitmap, Real xdpi, Real ydpi);
Status WINAPI GdipCreateBitmapFromStream(IStream* stream, Bitmap** bitmap);
Status WINAPI GdipGetImageGraphicsContext(Image* image, Graphics** graphics);
Status WINAPI GdipGetImageWidth(Image* image, UINT* width);
Status WINAPI GdipGetImageHeight(Image* image, UINT* height);
Status WINAPI GdipDisposeImage(Image* image);
Status WINAPI GdipBitmapLockBits(Bitmap* bitmap, const Rect* area, UINT flags, INT format, BitmapData* data);
Status WINAPI GdipBitmapUnlockBits(Bitmap* bitmap, BitmapData* data);
Status WINAPI GdipGetImageEncodersSize(UINT* count, UINT* size);
Status WINAPI GdipGetImageEncoders(UINT count, UINT size, ImageCodecInfo* encoders);
Status WINAPI GdipSaveImageToStream(Image* image, IStream* stream, const CLSID* encoder, const void* parameters);
}

}  // namespace gdiplus
