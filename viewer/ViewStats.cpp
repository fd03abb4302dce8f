#include "viewer/ViewStats.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace viewer {

RowRange RowsWithin(std::span<const MinuteTime> time, double from, double to) {
  RowRange rows;
  rows.First = static_cast<std::size_t>(
      std::lower_bound(time.begin(), time.end(), from,
                       [](MinuteTime t, double bound) { return static_cast<double>(t) < bound; }) -
      time.begin());
  rows.Last = static_cast<std::size_t>(
      std::upper_bound(time.begin(), time.end(), to,
                       [](double bound, MinuteTime t) { return bound < static_cast<double>(t); }) -
      time.begin());
  rows.Last = std::max(rows.Last, rows.First);
  return rows;
}

SeriesStats StatsOf(std::span<const double> values, RowRange rows) {
  SeriesStats stats;
  if (rows.Count() == 0) return stats;
  stats.Minimum = values[rows.First];
  stats.Maximum = values[rows.First];
  double sum = 0.0;
  for (std::size_t i = rows.First; i < rows.Last; ++i) {
    stats.Minimum = std::min(stats.Minimum, values[i]);
    stats.Maximum = std::max(stats.Maximum, values[i]);
    sum += values[i];
  }
  stats.Count = rows.Count();
  stats.Mean = sum / static_cast<double>(stats.Count);
  return stats;
}

std::vector<TracePoint> TraceOf(std::span<const MinuteTime> time, std::span<const double> values, double from,
                                double to, int columns) {
  std::vector<TracePoint> trace;
  if (time.empty() || columns <= 0 || !(to > from)) return trace;
  RowRange rows = RowsWithin(time, from, to);
  // Reach one row beyond each end so the line leaves the range instead of stopping at its edge.
  if (rows.First > 0) --rows.First;
  if (rows.Last < time.size()) ++rows.Last;
  auto pointAt = [&](std::size_t i) { return TracePoint{static_cast<double>(time[i]), values[i]}; };

  if (rows.Count() <= 4 * static_cast<std::size_t>(columns)) {
    trace.reserve(rows.Count());
    for (std::size_t i = rows.First; i < rows.Last; ++i) trace.push_back(pointAt(i));
    return trace;
  }

  const double columnsPerMinute = columns / (to - from);
  auto columnOf = [&](std::size_t i) {
    const double column = std::floor((static_cast<double>(time[i]) - from) * columnsPerMinute);
    return static_cast<long long>(std::clamp(column, -1.0, static_cast<double>(columns)));
  };
  trace.reserve(4 * static_cast<std::size_t>(columns) + 8);
  std::size_t i = rows.First;
  while (i < rows.Last) {
    const long long column = columnOf(i);
    const std::size_t first = i;
    std::size_t lowest = i;
    std::size_t highest = i;
    for (++i; i < rows.Last && columnOf(i) == column; ++i) {
      if (values[i] < values[lowest]) lowest = i;
      if (values[i] > values[highest]) highest = i;
    }
    // First, lowest, highest and last in the order they came, so the line never runs back in time.
    std::array<std::size_t, 4> picks = {first, lowest, highest, i - 1};
    std::sort(picks.begin(), picks.end());
    const auto end = std::unique(picks.begin(), picks.end());
    for (auto pick = picks.begin(); pick != end; ++pick) trace.push_back(pointAt(*pick));
  }
  return trace;
}

}  // namespace viewer
