// The GDI+ canvas draws into the in-memory picture where the program says, with no display: the
// pixels are checked, and the PNG bytes are read back by GDI+'s own decoder.

#include <windows.h>
#include <objbase.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/window/Canvas.h"
#include "platform/window/win32/Drawing.h"

namespace {

using platform::Colour;
using platform::PictureCanvas;
using platform::PointF;
using platform::RectF;

constexpr std::uint32_t White = 0xFFFFFFFF;
constexpr Colour Red{255, 0, 0};
constexpr Colour Blue{0, 0, 255};

// Pixels are stored row by row, so the index is y * Width + x. For example, (10, 20) in a 60-wide
// picture is element 1210. Each factor is cast to size_t first so that the product is not formed
// in int.
std::uint32_t PixelAt(const platform::Picture& picture, int x, int y) {
  return picture.Pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(picture.Width) + static_cast<std::size_t>(x)];
}

// Shift 16 gives red, 8 green and 0 blue of a 0xAARRGGBB pixel. For example, Channel(0xFFFF0000,
// 16) is 255 and Channel(0xFFFF0000, 0) is 0.
int Channel(std::uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// Wine's GDI+ draws lines without antialiasing.
bool UnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// A pixel counts as dark when its red, green and blue add up to less than 480, which is an average
// below 160. White (765) never counts, black (0) always does, and mid-grey antialiased text edges
// count only when they are darker than that average.
bool IsDark(std::uint32_t pixel) { return Channel(pixel, 16) + Channel(pixel, 8) + Channel(pixel, 0) < 3 * 160; }

// Each test gets its own DrawingToolkit for the whole test body. argc is declared before drawing,
// so it is already 0 when drawing's constructor receives it.
class CanvasTest : public ::testing::Test {
protected:
  int argc = 0;
  platform::DrawingToolkit drawing{argc, nullptr};
};

TEST_F(CanvasTest, NewPictureIsWhiteAndOfTheSizeAsked) {
  PictureCanvas picture(31, 17);
  const platform::Picture pixels = picture.Pixels();
  ASSERT_EQ(pixels.Width, 31);
  ASSERT_EQ(pixels.Height, 17);
  for (const std::uint32_t pixel : pixels.Pixels) ASSERT_EQ(pixel, White);
}

// The rectangle spans x from 10 to 30 and y from 10 to 20, and its far edges are not covered. So
// columns 10 to 29 and rows 10 to 19 turn red, while column 30 and row 20 stay white, just as
// column 9 does.
TEST_F(CanvasTest, FilledRectangleCoversExactlyItsPixels) {
  PictureCanvas picture(60, 40);
  picture.Draw().FillRect(RectF{10, 10, 20, 10}, Red);
  const platform::Picture pixels = picture.Pixels();
  EXPECT_EQ(PixelAt(pixels, 10, 10), 0xFFFF0000);
  EXPECT_EQ(PixelAt(pixels, 29, 19), 0xFFFF0000);
  EXPECT_EQ(PixelAt(pixels, 9, 15), White);
  EXPECT_EQ(PixelAt(pixels, 30, 15), White);
  EXPECT_EQ(PixelAt(pixels, 15, 20), White);
}

// Blue at half opacity over white: red becomes about 255 * 0.5 = 127.5, which is checked as 128
// with 2 of slack. Blue stays 255 because both colours are full blue.
TEST_F(CanvasTest, HalfOpaqueFillBlendsWithWhatIsBelow) {
  PictureCanvas picture(10, 10);
  picture.Draw().FillRect(RectF{0, 0, 10, 10}, Blue, 0.5);
  const std::uint32_t pixel = PixelAt(picture.Pixels(), 5, 5);
  EXPECT_NEAR(Channel(pixel, 16), 128, 2);
  EXPECT_EQ(Channel(pixel, 0), 255);
}

// A 1-pixel pen centred on y = 20.5 spans y 20 to 21, which is exactly row 20. Rows 19 and 21 must
// stay untouched.
TEST_F(CanvasTest, SharpOnePixelLineOnAPixelCentreFillsOneRow) {
  PictureCanvas picture(60, 40);
  platform::Canvas& canvas = picture.Draw();
  canvas.SetPen(Blue, 1);
  canvas.Line(PointF{5, 20.5}, PointF{50, 20.5});
  const platform::Picture pixels = picture.Pixels();
  EXPECT_EQ(PixelAt(pixels, 10, 20), 0xFF0000FF);
  EXPECT_EQ(PixelAt(pixels, 45, 20), 0xFF0000FF);
  EXPECT_EQ(PixelAt(pixels, 10, 19), White);
  EXPECT_EQ(PixelAt(pixels, 10, 21), White);
}

TEST_F(CanvasTest, SmoothLineShadesItsEdges) {
  PictureCanvas sharp(60, 60);
  PictureCanvas smooth(60, 60);
  // The same black polyline is drawn into both pictures, which differ only in SetSmooth.
  for (PictureCanvas* picture : {&sharp, &smooth}) {
    platform::Canvas& canvas = picture->Draw();
    canvas.SetSmooth(picture == &smooth);
    canvas.SetPen(Colour{0, 0, 0}, 2);
    const PointF line[] = {{5, 5}, {55, 30}, {10, 55}};
    canvas.Polyline(line);
  }
  // The lambda counts pixels that are neither pure white nor pure black, meaning blended edge
  // shades.
  const auto shades = [](const platform::Picture& pixels) {
    int count = 0;
    for (const std::uint32_t pixel : pixels.Pixels) {
      if (pixel != White && pixel != 0xFF000000) ++count;
    }
    return count;
  };
  // The sharp check comes before the Wine skip so that it runs everywhere. The smooth one then
  // needs more than 20 shaded pixels.
  EXPECT_EQ(shades(sharp.Pixels()), 0);
  if (UnderWine()) GTEST_SKIP() << "Wine's GDI+ draws lines without antialiasing";
  EXPECT_GT(shades(smooth.Pixels()), 20);
}

TEST_F(CanvasTest, DrawingOutsideTheClipLeavesThePictureAsItWas) {
  PictureCanvas picture(40, 40);
  platform::Canvas& canvas = picture.Draw();
  // The clip spans 10 to 20 on both axes. So the full-picture red fill reaches only (15, 15), and
  // (5, 5) and (25, 15) stay white.
  canvas.SetClip(RectF{10, 10, 10, 10});
  canvas.FillRect(RectF{0, 0, 40, 40}, Red);
  // After ResetClip the blue corner fill at (37, 37) must land, which shows the clip is gone.
  canvas.ResetClip();
  canvas.FillRect(RectF{35, 35, 5, 5}, Blue);
  const platform::Picture pixels = picture.Pixels();
  EXPECT_EQ(PixelAt(pixels, 15, 15), 0xFFFF0000);
  EXPECT_EQ(PixelAt(pixels, 5, 5), White);
  EXPECT_EQ(PixelAt(pixels, 25, 15), White);
  EXPECT_EQ(PixelAt(pixels, 37, 37), 0xFF0000FF);
}

TEST_F(CanvasTest, TextIsDrawnInsideItsMeasuredBox) {
  PictureCanvas picture(200, 40);
  platform::Canvas& canvas = picture.Draw();
  canvas.SetFont(platform::Font{platform::FontFace::Arial, 14, platform::FontStyle::Regular});
  const std::string text = "Teplota čidla 2 [°C]";
  const platform::TextSize size = canvas.MeasureText(text);
  EXPECT_GT(size.Width, 80);
  EXPECT_LT(size.Width, 190);
  EXPECT_GE(size.Height, 14);
  EXPECT_LT(size.Height, 24);
  // Appending text must widen the measurement, so MeasureText depends on the text and is not a
  // fixed box.
  EXPECT_GT(canvas.MeasureText(text + " a více").Width, size.Width);
  canvas.Text(PointF{10, 5}, text, Colour{0, 0, 0});
  const platform::Picture pixels = picture.Pixels();
  int inside = 0;
  int outside = 0;
  for (int y = 0; y < pixels.Height; ++y) {
    for (int x = 0; x < pixels.Width; ++x) {
      if (!IsDark(PixelAt(pixels, x, y))) continue;
      // The measured box at (10, 5) is widened by one pixel on each side: x 9 to 10 + Width + 1, y
      // 4 to 5 + Height + 1. Every dark pixel must fall inside it, and more than 60 must be there.
      const bool within = x >= 9 && x <= 10 + size.Width + 1 && y >= 4 && y <= 5 + size.Height + 1;
      ++(within ? inside : outside);
    }
  }
  EXPECT_GT(inside, 60);
  EXPECT_EQ(outside, 0);
}

// The paint box's canvas on a scaled display, drawing into memory of the test's own.
class ScaledPicture {
public:
  // The bitmap draws straight into pixels_ with a stride of width * 4 bytes, so the test reads the
  // canvas's output without copying it. If bitmap creation fails, graphics stays null and the
  // canvas is given null.
  ScaledPicture(int width, int height, double scale) : width_(width), pixels_(static_cast<std::size_t>(width * height), White) {
    gdiplus::Bitmap* bitmap = nullptr;
    gdiplus::GdipCreateBitmapFromScan0(width, height, width * 4, gdiplus::PixelFormat32bppRGB,
                                       reinterpret_cast<BYTE*>(pixels_.data()), &bitmap);
    image_.reset(bitmap);
    gdiplus::Graphics* graphics = nullptr;
    if (bitmap != nullptr) gdiplus::GdipGetImageGraphicsContext(reinterpret_cast<gdiplus::Image*>(bitmap), &graphics);
    graphics_.reset(graphics);
    canvas_ = std::make_unique<platform::GraphicsCanvas>(graphics, scale);
  }
  [[nodiscard]] platform::Canvas& Draw() { return *canvas_; }
  // The pixel as 0xAARRGGBB (the memory holds no alpha).
  [[nodiscard]] std::uint32_t At(int x, int y) const {
    // 32bppRGB does not keep the top byte, so alpha is forced to 0xFF to compare with 0xAARRGGBB
    // constants.
    return pixels_[static_cast<std::size_t>(y * width_ + x)] | 0xFF000000;
  }

private:
  // Members are destroyed in reverse order: canvas_, then graphics_, then image_, and pixels_
  // last. So the memory the bitmap draws into outlives the bitmap and its graphics.
  int width_;
  std::vector<std::uint32_t> pixels_;
  platform::BitmapHandle image_;
  platform::GraphicsHandle graphics_;
  std::unique_ptr<platform::GraphicsCanvas> canvas_;
};

TEST(DevicePenWidthTest, SharpPensTakeWholeDisplayPixelsSmoothOnesTheExactWidthAndNoneIsThinnerThanOne) {
  struct Case {
    double Width;
    double Scale;
    bool Smooth;
    double Device;
  };
  // Sharp pens: 1 at scale 1.5 becomes 2, 2 at 1.5 becomes 3, 1 at 1.25 becomes 1, and 0 becomes 1
  // at any scale. Smooth pens: 1 at 1.5 stays 1.5, while 0 and 0.5 are raised to 1.
  const Case cases[] = {{0, 1, false, 1},  {1, 1, false, 1},  {2, 1, false, 2},   {0, 1.5, false, 1},
                        {1, 1.5, false, 2}, {2, 1.5, false, 3}, {1, 1.25, false, 1}, {0, 2, true, 1},
                        {1, 1.5, true, 1.5}, {0.5, 1, true, 1}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(platform::DevicePenWidth(c.Width, c.Scale, c.Smooth), c.Device)
        << "width " << c.Width << " at scale " << c.Scale << (c.Smooth ? " smooth" : " sharp");
  }
}

// At scale 1.5 the program rectangle 10 to 30 by 10 to 20 becomes display pixels 15 to 45 by 15 to
// 30. So (44, 29) is red, while (14, 20), (45, 20) and (20, 30) stay white.
TEST_F(CanvasTest, ScaledCanvasDrawsTheProgramsPixelsAsLargerOnesOfTheDisplay) {
  ScaledPicture picture(100, 80, 1.5);
  platform::Canvas& canvas = picture.Draw();
  canvas.FillRect(RectF{10, 10, 20, 10}, Red);
  EXPECT_EQ(picture.At(15, 15), 0xFFFF0000);
  EXPECT_EQ(picture.At(44, 29), 0xFFFF0000);
  EXPECT_EQ(picture.At(14, 20), White);
  EXPECT_EQ(picture.At(45, 20), White);
  EXPECT_EQ(picture.At(20, 30), White);

  // A sharp one-pixel line is two of the display's pixels thick.
  canvas.SetPen(Blue, 1);
  // y = 40.5 lands on display row 60.75, and DevicePenWidth(1, 1.5, false) is 2. Column 30
  // (program x 20) must therefore hold exactly two blue display pixels.
  canvas.Line(PointF{5, 40.5}, PointF{60, 40.5});
  int thickness = 0;
  for (int y = 40; y < 80; ++y) thickness += picture.At(30, y) == 0xFF0000FF ? 1 : 0;
  EXPECT_EQ(thickness, 2);

  // Texts measure in the program's pixels, the same as on an unscaled canvas.
  const platform::Font font{platform::FontFace::Arial, 14, platform::FontStyle::Regular};
  PictureCanvas plain(10, 10);
  plain.Draw().SetFont(font);
  canvas.SetFont(font);
  EXPECT_NEAR(canvas.MeasureText("Snímač 1").Height, plain.Draw().MeasureText("Snímač 1").Height, 1.0);
}

// The PNG's header names the picture's size, and GDI+'s decoder gives its pixels back.
TEST_F(CanvasTest, PngBytesDecodeToThePicture) {
  PictureCanvas picture(70, 30);
  picture.Draw().FillRect(RectF{20, 10, 10, 10}, Red);
  const std::string png = picture.PngBytes();
  // 33 bytes is the 8-byte signature plus the 25-byte IHDR chunk. The chunk type sits at offset
  // 12, after its 4-byte length, and the big-endian width and height follow at 16 and 20.
  ASSERT_GT(png.size(), 33U);
  EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
  const auto bigEndian = [&png](std::size_t at) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(png[at])) << 24 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 1])) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 2])) << 8 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(png[at + 3]));
  };
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  EXPECT_EQ(bigEndian(16), 70U);
  EXPECT_EQ(bigEndian(20), 30U);

  // The bytes are copied into movable global memory for a stream. The TRUE argument makes the
  // stream free that memory when it is released.
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, png.size());
  std::memcpy(GlobalLock(memory), png.data(), png.size());
  GlobalUnlock(memory);
  IStream* stream = nullptr;
  ASSERT_TRUE(SUCCEEDED(CreateStreamOnHGlobal(memory, TRUE, &stream)));
  gdiplus::Bitmap* decoded = nullptr;
  ASSERT_EQ(gdiplus::GdipCreateBitmapFromStream(stream, &decoded), gdiplus::Ok);
  const platform::BitmapHandle image(decoded);
  const gdiplus::Rect whole{0, 0, 70, 30};
  gdiplus::BitmapData data{};
  // Locking as 32bppARGB yields 0xAARRGGBB values whatever format the decoder chose. Rows are
  // found through Stride, not Width * 4.
  ASSERT_EQ(gdiplus::GdipBitmapLockBits(decoded, &whole, gdiplus::ImageLockModeRead, gdiplus::PixelFormat32bppARGB, &data),
            gdiplus::Ok);
  const auto pixel = [&data](int x, int y) {
    return reinterpret_cast<const std::uint32_t*>(static_cast<const BYTE*>(data.Scan0) + y * data.Stride)[x];
  };
  EXPECT_EQ(pixel(25, 15), 0xFFFF0000);
  EXPECT_EQ(pixel(5, 5), White);
  gdiplus::GdipBitmapUnlockBits(decoded, &data);
  stream->Release();
}

}  // namespace
