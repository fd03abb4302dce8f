// The visible range of a series: which rows it holds, their statistics, and the shortened line
// drawn for it, which must show the same extremes as every row would.

#include <algorithm>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "viewer/ViewStats.h"

namespace {

using viewer::MinuteTime;

TEST(ViewStats, TheVisibleRangeIncludesRowsOnItsEdgesAndCountsEqualTimes) {
  const std::vector<MinuteTime> time = {10, 20, 20, 30, 40};
  const std::vector<double> values = {1.0, 5.0, 3.0, 2.0, 9.0};
  const viewer::RowRange rows = viewer::RowsWithin(time, 20, 30);
  EXPECT_EQ(rows.First, 1u);
  EXPECT_EQ(rows.Last, 4u);
  const viewer::SeriesStats stats = viewer::StatsOf(values, rows);
  EXPECT_EQ(stats.Count, 3u);
  EXPECT_EQ(stats.Minimum, 2.0);
  EXPECT_EQ(stats.Maximum, 5.0);
  EXPECT_DOUBLE_EQ(stats.Mean, 10.0 / 3);
  EXPECT_EQ(viewer::StatsOf(values, viewer::RowsWithin(time, 41, 50)).Count, 0u);
  EXPECT_EQ(viewer::StatsOf(values, viewer::RowsWithin(time, 21, 29)).Count, 0u);
}

TEST(ViewStats, TheExtremaIndexAgreesWithALookAtEveryRow) {
  std::mt19937 random(7);
  std::vector<double> values(5000);
  // Few distinct values, so that ties are common and the earliest row must win.
  for (double& v : values) v = static_cast<double>(random() % 50) / 10;
  const viewer::ExtremaIndex index(values);
  for (int trial = 0; trial < 2000; ++trial) {
    std::size_t first = random() % values.size();
    std::size_t last = random() % values.size();
    if (first > last) std::swap(first, last);
    ++last;
    const auto low = std::min_element(values.begin() + first, values.begin() + last) - values.begin();
    const auto high = std::max_element(values.begin() + first, values.begin() + last) - values.begin();
    const auto [indexLow, indexHigh] = index.Extremes(values, first, last);
    ASSERT_EQ(indexLow, static_cast<std::size_t>(low)) << first << ' ' << last;
    ASSERT_EQ(indexHigh, static_cast<std::size_t>(high)) << first << ' ' << last;
  }
}

// A million rows drawn into 500 columns: a short line in time order that still reaches the lowest
// and the highest value of the range, including a single spike.
TEST(ViewStats, TheTraceOfManyRowsIsShortOrderedAndKeepsEveryExtreme) {
  const std::size_t rows = 1000000;
  std::vector<MinuteTime> time(rows);
  std::vector<double> values(rows);
  for (std::size_t i = 0; i < rows; ++i) {
    time[i] = static_cast<MinuteTime>(i);
    values[i] = static_cast<double>((i * 7919) % 1000) / 10;
  }
  values[654321] = 6553.5;
  values[123457] = -1.0;
  const viewer::ExtremaIndex index(values);
  const int columns = 500;
  const std::vector<viewer::TracePoint> trace = viewer::TraceOf(time, values, index, 100000, 900000, columns);
  EXPECT_LE(trace.size(), 4u * columns + 8);
  EXPECT_TRUE(std::is_sorted(trace.begin(), trace.end(),
                             [](const auto& a, const auto& b) { return a.Time < b.Time; }));
  const auto [low, high] = std::minmax_element(trace.begin(), trace.end(),
                                               [](const auto& a, const auto& b) { return a.Value < b.Value; });
  EXPECT_EQ(low->Value, -1.0);
  EXPECT_EQ(high->Value, 6553.5);
  // The line runs out of the range on both sides, to the rows next to it.
  EXPECT_EQ(trace.front().Time, 99999.0);
  EXPECT_EQ(trace.back().Time, 900001.0);
}

TEST(ViewStats, TheTraceOfFewRowsIsTheRowsThemselves) {
  const std::vector<MinuteTime> time = {0, 10, 20, 30};
  const std::vector<double> values = {1, 2, 3, 4};
  const viewer::ExtremaIndex index(values);
  const std::vector<viewer::TracePoint> trace = viewer::TraceOf(time, values, index, 5, 25, 100);
  ASSERT_EQ(trace.size(), 4u);
  EXPECT_EQ(trace[0].Time, 0.0);
  EXPECT_EQ(trace[3].Value, 4.0);
  EXPECT_TRUE(viewer::TraceOf(time, values, index, 25, 25, 100).empty());
}

}  // namespace
