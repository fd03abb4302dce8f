#pragma once
// What the chart needs of a series for a visible time range: the rows inside it, their count,
// minimum, maximum and mean, and a trace short enough to draw in every frame. Plain code.

#include <cstddef>
#include <span>
#include <vector>

#include "viewer/ViewRows.h"

namespace viewer {

// Rows first to last (last excluded) whose times lie within [from, to]; times in order.
struct RowRange {
  std::size_t First = 0;
  std::size_t Last = 0;
  [[nodiscard]] std::size_t Count() const { return Last - First; }
};

[[nodiscard]] RowRange RowsWithin(std::span<const MinuteTime> time, double from, double to);

struct SeriesStats {
  std::size_t Count = 0;
  double Minimum = 0.0;
  double Maximum = 0.0;
  double Mean = 0.0;
};

[[nodiscard]] SeriesStats StatsOf(std::span<const double> values, RowRange rows);

struct TracePoint {
  double Time = 0.0;  // in minutes, as MinuteTime
  double Value = 0.0;
};

// The line to draw for a series over [from, to] split into columns (one per pixel): the points
// themselves while there are few, else per column its first, lowest, highest and last value, which
// draws the same picture as every point would. One point beyond each end keeps the line running
// out of the range.
[[nodiscard]] std::vector<TracePoint> TraceOf(std::span<const MinuteTime> time, std::span<const double> values,
                                              double from, double to, int columns);

}  // namespace viewer
