/*
 * Turns a time-sorted series into what the chart needs for a visible time window: the rows inside
 * it, their minimum, maximum and mean, a point list for drawing, and low/high spans per pixel
 * column. RowsWithin finds the window by binary search. ExtremaIndex precomputes a tree of blocks
 * of Fan entries per level, each holding the rows of the lowest and highest value, so Extremes
 * answers a range from a few blocks instead of a scan. ColumnSpansOf cuts the window's rows into
 * columns and asks the index for each column's extremes. The index must be built from the same
 * values later given to Extremes.
 */
#include "viewer/ViewStats.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace viewer {

RowRange RowsWithin(std::span<const MinuteTime> time, double from, double to) {
  // Both window ends are inclusive: times 0,10,20,30 with the window 5 to 20 give First 1 and Last
  // 3. The max keeps Count at zero when to is below from.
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
  // Values must cover rows up to Last; an empty range returns the defaults.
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

namespace {

// Earlier rows win ties, so the answer does not depend on how a range is cut into blocks.
bool Lower(std::span<const double> values, std::size_t a, std::size_t b) {
  // For example, if rows 3 and 7 both hold 2.0, row 3 wins whichever is compared first.
  return values[a] < values[b] || (values[a] == values[b] && a < b);
}

bool Higher(std::span<const double> values, std::size_t a, std::size_t b) {
  return values[a] > values[b] || (values[a] == values[b] && a < b);
}

}  // namespace

ExtremaIndex::ExtremaIndex(std::span<const double> values) {
  // A level-k block covers Fan^(k+1) rows, and the last block of a level may be partial. With Fan
  // 4 and 10 rows, level 0 has 3 blocks and level 1 has 1 block, and then building stops. Zero or
  // one row builds no level.
  std::size_t below = values.size();  // entries of the level below; level -1 is the rows themselves
  for (std::size_t level = 0; below > 1; ++level) {
    const std::size_t blocks = (below + Fan - 1) / Fan;
    std::vector<std::uint32_t> lowest(blocks);
    std::vector<std::uint32_t> highest(blocks);
    for (std::size_t block = 0; block < blocks; ++block) {
      const std::size_t end = std::min(below, (block + 1) * Fan);
      std::size_t low = 0;
      std::size_t high = 0;
      for (std::size_t child = block * Fan; child < end; ++child) {
        const std::size_t childLow = level == 0 ? child : lowest_[level - 1][child];
        const std::size_t childHigh = level == 0 ? child : highest_[level - 1][child];
        // The first child seeds low and high, because the start value 0 need not lie in the block.
        if (child == block * Fan || Lower(values, childLow, low)) low = childLow;
        if (child == block * Fan || Higher(values, childHigh, high)) high = childHigh;
      }
      lowest[block] = static_cast<std::uint32_t>(low);
      highest[block] = static_cast<std::uint32_t>(high);
    }
    lowest_.push_back(std::move(lowest));
    highest_.push_back(std::move(highest));
    below = blocks;
  }
}

std::pair<std::size_t, std::size_t> ExtremaIndex::Extremes(std::span<const double> values, std::size_t first,
                                                           std::size_t last) const {
  // With first equal to last the loop does not run and first is returned for both.
  std::size_t low = first;
  std::size_t high = first;
  std::size_t row = first;
  while (row < last) {
    // The largest block that starts at this row and ends within the range (sizes are powers of 2).
    std::size_t level = 0;
    std::size_t size = 1;
    // Grows the block while the row is aligned to the next size and that block ends within the
    // range. With Fan 4, the range 4 to 22 is covered as blocks of 4 at rows 4, 8, 12 and 16, then
    // single rows 20 and 21.
    while (level < lowest_.size() && (row & (size * Fan - 1)) == 0 && row + size * Fan <= last) {
      size *= Fan;
      ++level;
    }
    const std::size_t block = row >> (FanBits * level);
    const std::size_t rowLow = level == 0 ? row : lowest_[level - 1][block];
    const std::size_t rowHigh = level == 0 ? row : highest_[level - 1][block];
    if (Lower(values, rowLow, low)) low = rowLow;
    if (Higher(values, rowHigh, high)) high = rowHigh;
    row += size;
  }
  return {low, high};
}

std::vector<TracePoint> TraceOf(std::span<const MinuteTime> time, std::span<const double> values, double from,
                                double to) {
  std::vector<TracePoint> trace;
  // An empty series or a window with to not above from gives no points.
  if (time.empty() || !(to > from)) return trace;
  RowRange rows = RowsWithin(time, from, to);
  // One extra row on each side lets the drawn line run past the window's edges instead of stopping
  // at the first and last visible rows.
  if (rows.First > 0) --rows.First;
  if (rows.Last < time.size()) ++rows.Last;
  trace.reserve(rows.Count());
  for (std::size_t i = rows.First; i < rows.Last; ++i) trace.push_back({static_cast<double>(time[i]), values[i]});
  return trace;
}

std::vector<ColumnSpan> ColumnSpansOf(std::span<const MinuteTime> time, std::span<const double> values,
                                      const ExtremaIndex& extremes, double from, double to, int columns) {
  std::vector<ColumnSpan> spans;
  if (time.empty() || columns <= 0 || !(to > from)) return spans;
  const RowRange rows = RowsWithin(time, from, to);
  // For example, a window of 0 to 600 minutes with 300 columns puts the row at minute 125 in
  // column 62.
  const double columnsPerMinute = columns / (to - from);
  spans.reserve(static_cast<std::size_t>(columns));
  // The row before the range starts the line, as it would run in from the left.
  bool joined = rows.First > 0;
  double previous = joined ? values[rows.First - 1] : 0.0;
  std::size_t i = rows.First;
  while (i < rows.Last) {
    // The column of row i ends where the next column's time begins; the last column also takes
    // the row at the very end of the range.
    const double column = std::min(std::floor((static_cast<double>(time[i]) - from) * columnsPerMinute), columns - 1.0);
    const double nextColumnStart = column == columns - 1 ? std::numeric_limits<double>::infinity()
                                                         : from + (column + 1) / columnsPerMinute;
    // The search starts at i+1, so every column takes at least one row and the loop always
    // advances. Columns with no rows get no span, so column numbers can skip.
    const auto next = std::lower_bound(time.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                       time.begin() + static_cast<std::ptrdiff_t>(rows.Last), nextColumnStart,
                                       [](MinuteTime t, double bound) { return static_cast<double>(t) < bound; });
    const auto end = static_cast<std::size_t>(next - time.begin());
    const auto [lowest, highest] = extremes.Extremes(values, i, end);
    ColumnSpan span{static_cast<int>(column), values[lowest], values[highest]};
    // Including the previous row's value makes each column's vertical stroke meet the one before
    // it, leaving no gap between columns.
    if (joined) {
      span.Low = std::min(span.Low, previous);
      span.High = std::max(span.High, previous);
    }
    spans.push_back(span);
    previous = values[end - 1];
    joined = true;
    i = end;
  }
  return spans;
}

}  // namespace viewer
