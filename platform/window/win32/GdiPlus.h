/*
 * Declares the part of the GDI+ flat interface that the canvas uses, then drives everything from
 * one X-macro list, TERRGR_GDIPLUS_CALLS. The list is expanded twice here: once into SystemCalls,
 * a table of function pointers that Calls() fills on first use, and once into inline functions of
 * the same names that call through that table. Callers write gdiplus::GdipDrawLine(...) as if the
 * DLL were linked; when the DLL or one export is missing, the call answers NotLoaded instead of
 * crashing. GdiplusShutdown sits outside the list because it answers nothing.
 */
#pragma once
// The part of the system's GDI+ (gdiplus.dll, its flat C interface) that the canvas draws with:
// declared here in the terms of its documentation, with only the calls, types and values used, and
// reached through gdiplus.dll loaded from the system folder (GdiPlus.cpp).

#include <windows.h>
#include <objbase.h>

#include <cstdint>

namespace gdiplus {

using Status = int;  // 0: done
// Callers compare an answer with Ok; every other value, NotLoaded included, means the call did
// nothing useful.
inline constexpr Status Ok = 0;
using Argb = std::uint32_t;  // 0xAARRGGBB
using Real = float;

// These types are only declared, never defined, so only pointers pass through. Bitmap and Image
// are unrelated types to the compiler, as are SolidFill and Brush, so a Bitmap* or SolidFill* must
// be cast before it goes to a call taking an Image* or Brush*.
struct Graphics;
struct Image;
struct Bitmap;  // an Image
struct Pen;
struct Brush;
struct SolidFill;  // a Brush
struct Font;
struct StringFormat;

// Passed to the DLL by pointer, so this layout and those below must match the DLL's own field for
// field.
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

// The defaults ask for version 1 and leave the library to run its own background thread.
struct StartupInput {
  UINT32 Version = 1;
  void* DebugEventCallback = nullptr;
  BOOL SuppressBackgroundThread = FALSE;
  BOOL SuppressExternalCodecs = FALSE;
};

// Filled by GdipBitmapLockBits: row y begins at Scan0 plus y times Stride bytes, and Stride may
// exceed Width times the pixel size. For example, 100 pixels at 32 bits a pixel give a row of at
// least 400 bytes.
struct BitmapData {
  UINT Width;
  UINT Height;
  INT Stride;
  INT Format;
  void* Scan0;
  UINT_PTR Reserved;
};

// GdipGetImageEncoders writes these into a caller buffer of the size that GdipGetImageEncodersSize
// reports, with the strings and patterns stored in that same buffer. The buffer must therefore
// outlive any use of these pointers.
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

// Values go to the DLL unchanged, so each must equal the library's own.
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
// Bit flags, combined with | before GdipSetStringFormatFlags.
inline constexpr INT StringFormatFlagsMeasureTrailingSpaces = 0x0800;
inline constexpr INT StringFormatFlagsNoWrap = 0x1000;
inline constexpr INT StringFormatFlagsNoClip = 0x4000;

// The calls, each as CALL(NAME, PARAMETERS, ARGUMENTS); every one answers a Status.
#define TERRGR_GDIPLUS_CALLS(CALL) \
  CALL(GdiplusStartup, (ULONG_PTR* token, const StartupInput* input, void* output), (token, input, output)) \
  CALL(GdipCreateFromHDC, (HDC dc, Graphics** graphics), (dc, graphics)) \
  CALL(GdipDeleteGraphics, (Graphics* graphics), (graphics)) \
  CALL(GdipGraphicsClear, (Graphics* graphics, Argb colour), (graphics, colour)) \
  CALL(GdipSetSmoothingMode, (Graphics* graphics, INT mode), (graphics, mode)) \
  CALL(GdipTranslateWorldTransform, (Graphics* graphics, Real dx, Real dy, INT order), (graphics, dx, dy, order)) \
  CALL(GdipScaleWorldTransform, (Graphics* graphics, Real sx, Real sy, INT order), (graphics, sx, sy, order)) \
  CALL(GdipSetTextRenderingHint, (Graphics* graphics, INT hint), (graphics, hint)) \
  CALL(GdipSetClipRect, (Graphics* graphics, Real x, Real y, Real width, Real height, INT combine), \
       (graphics, x, y, width, height, combine)) \
  CALL(GdipResetClip, (Graphics* graphics), (graphics)) \
  CALL(GdipCreatePen1, (Argb colour, Real width, INT unit, Pen** pen), (colour, width, unit, pen)) \
  CALL(GdipDeletePen, (Pen* pen), (pen)) \
  CALL(GdipSetPenDashStyle, (Pen* pen, INT style), (pen, style)) \
  CALL(GdipCreateSolidFill, (Argb colour, SolidFill** brush), (colour, brush)) \
  CALL(GdipDeleteBrush, (Brush* brush), (brush)) \
  CALL(GdipDrawLine, (Graphics* graphics, Pen* pen, Real x1, Real y1, Real x2, Real y2), \
       (graphics, pen, x1, y1, x2, y2)) \
  CALL(GdipDrawLines, (Graphics* graphics, Pen* pen, const PointF* points, INT count), \
       (graphics, pen, points, count)) \
  CALL(GdipDrawRectangle, (Graphics* graphics, Pen* pen, Real x, Real y, Real width, Real height), \
       (graphics, pen, x, y, width, height)) \
  CALL(GdipFillRectangle, (Graphics* graphics, Brush* brush, Real x, Real y, Real width, Real height), \
       (graphics, brush, x, y, width, height)) \
  CALL(GdipDrawEllipse, (Graphics* graphics, Pen* pen, Real x, Real y, Real width, Real height), \
       (graphics, pen, x, y, width, height)) \
  CALL(GdipFillEllipse, (Graphics* graphics, Brush* brush, Real x, Real y, Real width, Real height), \
       (graphics, brush, x, y, width, height)) \
  CALL(GdipCreateFontFromLogfontW, (HDC dc, const LOGFONTW* logFont, Font** font), (dc, logFont, font)) \
  CALL(GdipDeleteFont, (Font* font), (font)) \
  CALL(GdipGetFontHeight, (const Font* font, const Graphics* graphics, Real* height), (font, graphics, height)) \
  CALL(GdipStringFormatGetGenericTypographic, (StringFormat** format), (format)) \
  CALL(GdipCloneStringFormat, (const StringFormat* format, StringFormat** copy), (format, copy)) \
  CALL(GdipSetStringFormatFlags, (StringFormat* format, INT flags), (format, flags)) \
  CALL(GdipDeleteStringFormat, (StringFormat* format), (format)) \
  CALL(GdipDrawString, (Graphics* graphics, const WCHAR* text, INT length, const Font* font, const RectF* layout, \
       const StringFormat* format, const Brush* brush), \
       (graphics, text, length, font, layout, format, brush)) \
  CALL(GdipMeasureString, (Graphics* graphics, const WCHAR* text, INT length, const Font* font, \
       const RectF* layout, const StringFormat* format, RectF* bounds, INT* fitted, INT* lines), \
       (graphics, text, length, font, layout, format, bounds, fitted, lines)) \
  CALL(GdipCreateBitmapFromScan0, (INT width, INT height, INT stride, INT format, BYTE* scan0, Bitmap** bitmap), \
       (width, height, stride, format, scan0, bitmap)) \
  CALL(GdipBitmapSetResolution, (Bitmap* bitmap, Real xdpi, Real ydpi), (bitmap, xdpi, ydpi)) \
  CALL(GdipCreateBitmapFromStream, (IStream* stream, Bitmap** bitmap), (stream, bitmap)) \
  CALL(GdipGetImageGraphicsContext, (Image* image, Graphics** graphics), (image, graphics)) \
  CALL(GdipGetImageWidth, (Image* image, UINT* width), (image, width)) \
  CALL(GdipGetImageHeight, (Image* image, UINT* height), (image, height)) \
  CALL(GdipDisposeImage, (Image* image), (image)) \
  CALL(GdipBitmapLockBits, (Bitmap* bitmap, const Rect* area, UINT flags, INT format, BitmapData* data), \
       (bitmap, area, flags, format, data)) \
  CALL(GdipBitmapUnlockBits, (Bitmap* bitmap, BitmapData* data), (bitmap, data)) \
  CALL(GdipGetImageEncodersSize, (UINT* count, UINT* size), (count, size)) \
  CALL(GdipGetImageEncoders, (UINT count, UINT size, ImageCodecInfo* encoders), (count, size, encoders)) \
  CALL(GdipSaveImageToStream, (Image* image, IStream* stream, const CLSID* encoder, const void* parameters), \
       (image, stream, encoder, parameters))

// gdiplus.dll is no DLL the system always loads from its own folder, so linking it would let a
// gdiplus.dll beside the program, or in the folder it starts in (Downloads), be loaded instead. The
// system's own is loaded from the system folder only, once, when the first call is made.
struct SystemCalls {
// Each list entry becomes a null function pointer named after the call, with the entry's parameter
// list. For example, the GdipDeleteGraphics entry yields Status(WINAPI*
// GdipDeleteGraphics)(Graphics* graphics) = nullptr.
#define TERRGR_GDIPLUS_POINTER(NAME, PARAMETERS, ARGUMENTS) Status(WINAPI* NAME) PARAMETERS = nullptr;
  TERRGR_GDIPLUS_CALLS(TERRGR_GDIPLUS_POINTER)
#undef TERRGR_GDIPLUS_POINTER
  void(WINAPI* GdiplusShutdown)(ULONG_PTR token) = nullptr;
};

// The calls of the system folder's gdiplus.dll; all null when it cannot be loaded, or lacks one.
[[nodiscard]] const SystemCalls& Calls();

// What a call answers when the system's GDI+ could not be loaded.
inline constexpr Status NotLoaded = 1;  // GenericError

// Each entry becomes an inline function with the entry's parameters that passes the ARGUMENTS list
// through the pointer, so an entry's ARGUMENTS must name its PARAMETERS in order. Calls() is a
// function-local static, so only the first call loads the DLL.
#define TERRGR_GDIPLUS_FORWARD(NAME, PARAMETERS, ARGUMENTS)                         \
  inline Status NAME PARAMETERS {                                                  \
    return Calls().NAME != nullptr ? Calls().NAME ARGUMENTS : NotLoaded;           \
  }
// To add a call, add one list entry: the pointer, the forward and the lookup in Load all follow
// from it. Load looks the name up as its stringified NAME, so NAME must be spelled exactly as the
// DLL's export.
TERRGR_GDIPLUS_CALLS(TERRGR_GDIPLUS_FORWARD)
#undef TERRGR_GDIPLUS_FORWARD

inline void GdiplusShutdown(ULONG_PTR token) {
  // Kept apart from the list because it answers void rather than a Status; with no DLL loaded it
  // does nothing.
  if (Calls().GdiplusShutdown != nullptr) Calls().GdiplusShutdown(token);
}

}  // namespace gdiplus
