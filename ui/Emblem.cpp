#include "ui/Emblem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>

namespace ui {

namespace {

struct Point {
  double X = 0;
  double Y = 0;
};

struct Rgb {
  double Red = 0;
  double Green = 0;
  double Blue = 0;
};

constexpr Rgb Paper{250, 248, 235};
constexpr std::array<Rgb, 3> SoilLayers{{{150, 110, 60}, {120, 85, 45}, {90, 60, 30}}};
constexpr Rgb CurveColour{200, 0, 0};
constexpr Rgb FrameColour{0, 0, 160};

// Each pixel is the mean of 4 x 4 samples, which smooths the edges of the curve and the frame.
constexpr int SamplesPerSide = 4;
constexpr int SegmentsPerCurve = 48;

// Squared distances throughout: the picture only compares them with a pen's half width.
double SquaredDistanceToSegment(Point p, Point a, Point b) {
  const double dx = b.X - a.X;
  const double dy = b.Y - a.Y;
  const double lengthSquared = dx * dx + dy * dy;
  double t = lengthSquared > 0 ? ((p.X - a.X) * dx + (p.Y - a.Y) * dy) / lengthSquared : 0;
  t = std::clamp(t, 0.0, 1.0);
  const double ex = p.X - (a.X + t * dx);
  const double ey = p.Y - (a.Y + t * dy);
  return ex * ex + ey * ey;
}

bool Within(Point p, const std::vector<Point>& path, double distance) {
  const double limit = distance * distance;
  for (std::size_t i = 1; i < path.size(); ++i) {
    if (SquaredDistanceToSegment(p, path[i - 1], path[i]) <= limit) return true;
  }
  return false;
}

void AppendCubic(std::vector<Point>& path, Point c1, Point c2, Point end) {
  const Point start = path.back();
  for (int step = 1; step <= SegmentsPerCurve; ++step) {
    const double t = static_cast<double>(step) / SegmentsPerCurve;
    const double u = 1 - t;
    const double a = u * u * u;
    const double b = 3 * u * u * t;
    const double c = 3 * u * t * t;
    const double d = t * t * t;
    path.push_back({a * start.X + b * c1.X + c * c2.X + d * end.X, a * start.Y + b * c1.Y + c * c2.Y + d * end.Y});
  }
}

// The logger's curve, rising and falling across the whole width.
std::vector<Point> CurvePath(double width, double height) {
  std::vector<Point> path{{width * 0.05, height * 0.45}};
  AppendCubic(path, {width * 0.30, height * 0.05}, {width * 0.45, height * 0.70}, {width * 0.65, height * 0.30});
  AppendCubic(path, {width * 0.78, height * 0.10}, {width * 0.88, height * 0.25}, {width * 0.95, height * 0.15});
  return path;
}

// The colour of one point of the picture: soil layers in the lower half, the curve over them and a
// thin frame on top of everything. nearCurve is false where the whole pixel is clear of the curve.
Rgb ColourAt(Point p, double height, const std::vector<Point>& frame, const std::vector<Point>& curve, bool nearCurve) {
  if (Within(p, frame, height / 120.0)) return FrameColour;
  if (nearCurve && Within(p, curve, height / 60.0)) return CurveColour;
  Rgb colour = Paper;
  for (std::size_t layer = 0; layer < SoilLayers.size(); ++layer) {
    if (p.Y >= height * (0.55 + 0.15 * static_cast<double>(layer))) colour = SoilLayers[layer];
  }
  return colour;
}

std::uint32_t Opaque(const Rgb& colour) {
  const auto channel = [](double value) { return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 255.0))); };
  return 0xFF000000u | channel(colour.Red) << 16 | channel(colour.Green) << 8 | channel(colour.Blue);
}

platform::Picture Paint(int width, int height) {
  platform::Picture picture{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height))};
  const std::vector<Point> curve = CurvePath(width, height);
  const std::vector<Point> frame{{0.5, 0.5}, {width - 0.5, 0.5}, {width - 0.5, height - 0.5}, {0.5, height - 0.5}, {0.5, 0.5}};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // A sample lies within 0.71 pixels of its pixel's centre.
      const bool nearCurve = Within({x + 0.5, y + 0.5}, curve, height / 60.0 + 0.75);
      Rgb sum;
      for (int sy = 0; sy < SamplesPerSide; ++sy) {
        for (int sx = 0; sx < SamplesPerSide; ++sx) {
          const Point sample{x + (sx + 0.5) / SamplesPerSide, y + (sy + 0.5) / SamplesPerSide};
          const Rgb colour = ColourAt(sample, height, frame, curve, nearCurve);
          sum.Red += colour.Red;
          sum.Green += colour.Green;
          sum.Blue += colour.Blue;
        }
      }
      constexpr double samples = SamplesPerSide * SamplesPerSide;
      picture.Pixels[static_cast<std::size_t>(y * width + x)] = Opaque({sum.Red / samples, sum.Green / samples, sum.Blue / samples});
    }
  }
  return picture;
}

}  // namespace

platform::Picture DrawEmblem() { return Paint(114, 94); }

std::vector<platform::Picture> DrawWindowIcon() {
  return {Paint(16, 16), Paint(24, 24), Paint(32, 32), Paint(48, 48), Paint(256, 256)};
}

}  // namespace ui
