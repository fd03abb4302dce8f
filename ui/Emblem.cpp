#include "ui/Emblem.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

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

struct Segment {
  Point A;
  Point B;
};

// A pen's path as the segments that may come within its reach of a band of rows: a point further
// than the reach from a segment's bounding box is further than that from the segment, so leaving such
// segments out changes no pixel. The margin keeps rounding from deciding what is left out.
class PenPath {
public:
  PenPath(const std::vector<Point>& path, double reach) : reach_(reach + 1e-6) {
    for (std::size_t i = 1; i < path.size(); ++i) all_.push_back({path[i - 1], path[i]});
  }

  // Keeps the segments within reach of the rows from top to bottom.
  void SelectRows(double top, double bottom) {
    near_.clear();
    for (const Segment& segment : all_) {
      if (std::min(segment.A.Y, segment.B.Y) - reach_ > bottom) continue;
      if (std::max(segment.A.Y, segment.B.Y) + reach_ < top) continue;
      near_.push_back(segment);
    }
  }

  // Whether the point, in the rows selected, lies within distance (at most the reach) of the path.
  [[nodiscard]] bool Within(Point p, double distance) const {
    const double limit = distance * distance;
    for (const Segment& segment : near_) {
      if (std::min(segment.A.X, segment.B.X) - reach_ > p.X || std::max(segment.A.X, segment.B.X) + reach_ < p.X) {
        continue;
      }
      if (SquaredDistanceToSegment(p, segment.A, segment.B) <= limit) return true;
    }
    return false;
  }

private:
  double reach_;
  std::vector<Segment> all_;
  std::vector<Segment> near_;
};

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
// How many soil layers lie above the row y: 0 on the paper, then the deeper the more.
std::size_t LayersAbove(double y, double height) {
  std::size_t layers = 0;
  for (std::size_t layer = 0; layer < SoilLayers.size(); ++layer) {
    if (y >= height * (0.55 + 0.15 * static_cast<double>(layer))) layers = layer + 1;
  }
  return layers;
}

Rgb BackgroundAt(double y, double height) {
  const std::size_t layers = LayersAbove(y, height);
  return layers == 0 ? Paper : SoilLayers[layers - 1];
}

Rgb ColourAt(Point p, double height, const PenPath& frame, const PenPath& curve, bool nearCurve) {
  if (frame.Within(p, height / 120.0)) return FrameColour;
  if (nearCurve && curve.Within(p, height / 60.0)) return CurveColour;
  return BackgroundAt(p.Y, height);
}


std::uint32_t Opaque(const Rgb& colour) {
  const auto channel = [](double value) { return static_cast<std::uint32_t>(std::lround(std::clamp(value, 0.0, 255.0))); };
  return 0xFF000000u | channel(colour.Red) << 16 | channel(colour.Green) << 8 | channel(colour.Blue);
}

platform::Picture Paint(int width, int height) {
  platform::Picture picture{width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width * height))};
  // A sample lies within 0.71 pixels of its pixel's centre.
  const double nearCurveDistance = height / 60.0 + 0.75;
  const double nearFrameDistance = height / 120.0 + 0.75;
  PenPath curve(CurvePath(width, height), nearCurveDistance);
  PenPath frame({{0.5, 0.5}, {width - 0.5, 0.5}, {width - 0.5, height - 0.5}, {0.5, height - 0.5}, {0.5, 0.5}},
                nearFrameDistance);
  constexpr double firstSample = 0.5 / SamplesPerSide;
  constexpr double lastSample = (SamplesPerSide - 0.5) / SamplesPerSide;
  for (int y = 0; y < height; ++y) {
    curve.SelectRows(y, y + 1);
    frame.SelectRows(y, y + 1);
    for (int x = 0; x < width; ++x) {
      const bool nearCurve = curve.Within({x + 0.5, y + 0.5}, nearCurveDistance);
      // Clear of both pens and of a layer's edge, every sample has the colour of the first: the
      // mean of equal samples is that colour.
      if (!nearCurve && !frame.Within({x + 0.5, y + 0.5}, nearFrameDistance)) {
        if (LayersAbove(y + firstSample, height) == LayersAbove(y + lastSample, height)) {
          picture.Pixels[static_cast<std::size_t>(y * width + x)] = Opaque(BackgroundAt(y + firstSample, height));
          continue;
        }
      }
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

std::vector<platform::Picture> DrawWindowIcon() { return {Paint(16, 16), Paint(32, 32), Paint(48, 48)}; }

}  // namespace ui
