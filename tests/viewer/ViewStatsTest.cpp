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

// A million rows drawn into 500 columns: one span per column, in column order, that together reach
// the lowest and the highest value of the range (a single spike included) and join up, each span
// touching the value its neighbour ends on.
TEST(ViewStats, ColumnSpansOfManyRowsKeepEveryExtremeAndJoinUp) {
  const std::size_t rows = 1000000;
  std::vector<MinuteTime> time(rows);
  std::vector<double> values(rows);
  for (std::size_t i = 0; i < rows; ++i) {
    time[i] = static_cast<MinuteTime>(i);
    values[i] = static_cast<double>((i * 7919) % 1000) / 10;
  }
  values[654321] = 6553.5;
  values[123457] = -1.0;
  values[100000] = 5000.0;  // the first row in range: its column must reach it
  const viewer::ExtremaIndex index(values);
  const int columns = 500;
  const std::vector<viewer::ColumnSpan> spans = viewer::ColumnSpansOf(time, values, index, 100000, 900000, columns);
  ASSERT_EQ(spans.size(), static_cast<std::size_t>(columns));
  for (int c = 0; c < columns; ++c) EXPECT_EQ(spans[c].Column, c);
  const auto low = std::min_element(spans.begin(), spans.end(), [](auto& a, auto& b) { return a.Low < b.Low; });
  const auto high = std::max_element(spans.begin(), spans.end(), [](auto& a, auto& b) { return a.High < b.High; });
  EXPECT_EQ(low->Low, -1.0);
  EXPECT_EQ(high->High, 6553.5);
  EXPECT_EQ(spans[0].High, 5000.0);
  // Column c covers rows 100000 + 1600c to 100000 + 1600(c + 1) - 1; column c + 1 reaches its last value.
  for (int c = 0; c + 1 < columns; ++c) {
    const double last = values[100000 + 1600 * static_cast<std::size_t>(c + 1) - 1];
    EXPECT_LE(spans[c + 1].Low, last);
    EXPECT_GE(spans[c + 1].High, last);
  }
}

TEST(ViewStats, TheTraceOfFewRowsIsTheRowsInRangeAndOneBeyondEachEnd) {
  const std::vector<MinuteTime> time = {0, 10, 20, 30, 40};
  const std::vector<double> values = {1, 2, 3, 4, 5};
  const std::vector<viewer::TracePoint> trace = viewer::TraceOf(time, values, 15, 25);
  ASSERT_EQ(trace.size(), 3u);
  EXPECT_EQ(trace[0].Time, 10.0);
  EXPECT_EQ(trace[1].Value, 3.0);
  EXPECT_EQ(trace[2].Time, 30.0);
  EXPECT_TRUE(viewer::TraceOf(time, values, 25, 25).empty());
}

}  // namespace
