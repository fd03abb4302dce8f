#pragma once
// What the chart needs of a series for a visible time range: the rows inside it, their count,
// minimum, maximum and mean, and a trace short enough to draw in every frame. Plain code.

#include <cstddef>
#include <cstdint>
#include <span>
#include <utility>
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

// The rows of the lowest and highest value of any range of a column, found in a few steps instead
// of a look at every row: per block of 8, 64, 512, ... rows the rows of its extremes.
class ExtremaIndex {
 public:
  ExtremaIndex() = default;
  explicit ExtremaIndex(std::span<const double> values);
  // The rows of the lowest and the highest value among rows first to last (last excluded, not
  // empty); of equal values the earliest.
  [[nodiscard]] std::pair<std::size_t, std::size_t> Extremes(std::span<const double> values, std::size_t first,
                                                             std::size_t last) const;

 private:
  static constexpr std::size_t FanBits = 3;
  static constexpr std::size_t Fan = std::size_t{1} << FanBits;
  // Level k (from 0) holds blocks of Fan^(k+1) rows.
  std::vector<std::vector<std::uint32_t>> lowest_;
  std::vector<std::vector<std::uint32_t>> highest_;
};

struct TracePoint {
  double Time = 0.0;  // in minutes, as MinuteTime
  double Value = 0.0;
};

// The rows of [from, to] and one beyond each end, so the line leaves the range at its edges.
[[nodiscard]] std::vector<TracePoint> TraceOf(std::span<const MinuteTime> time, std::span<const double> values,
                                              double from, double to);

// More rows than this per pixel column are drawn as column spans instead of a line through each.
inline constexpr double RowsPerColumnForSpans = 2.0;

// One pixel column of a dense series: the values a line through all of its rows would cover,
// joined to the last value of the column before, so the spans draw one unbroken line.
struct ColumnSpan {
  int Column = 0;
  double Low = 0.0;
  double High = 0.0;
};

// The spans of the rows within [from, to] split into columns (0 to columns - 1).
[[nodiscard]] std::vector<ColumnSpan> ColumnSpansOf(std::span<const MinuteTime> time, std::span<const double> values,
                                                    const ExtremaIndex& extremes, double from, double to, int columns);

}  // namespace viewer
