/*
 * Tests how DecodeSampleTable turns a logger readout record into timed rows of four sensor
 * readings. MakeRecord builds a record from a mode byte, a start stamp, an interval, a sample
 * count and a sample block. The mode's low bits choose which sensors are present, and 16 switches
 * from two-byte fine samples to one-byte coarse ones. Samples fill rows in ascending sensor order
 * and only whole rows count. Each row's stamp is the start plus the row index times the interval.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/support/DataFixtures.h"
#include "data/SampleTable.h"

namespace data {
namespace {

using testsupport::MakeRecord;

// A sensor that is absent is expected as 0.0.
struct ExpectedRow {
  logger::MinuteStamp Stamp;
  std::array<double, SensorTotal> Reading;
};

void ExpectRows(const std::vector<SampleRow>& rows, const std::vector<ExpectedRow>& expected) {
  // Sizes are asserted first so that the loop never indexes past either vector.
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t r = 0; r < rows.size(); ++r) {
    EXPECT_EQ(rows[r].Stamp, expected[r].Stamp) << "row " << r + 1;
    for (int s = 0; s < SensorTotal; ++s) {
      EXPECT_DOUBLE_EQ(rows[r].Reading[s], expected[r].Reading[s]) << "row " << r + 1 << " sensor " << s + 1;
    }
  }
}

// Mode 11 gives sensors 1, 2 and 4 at two bytes each; seven samples fill two rows of three, the
// seventh is left out, and the second stamp is 1669507 + 300.
TEST(SampleTable, FineWorkedExampleGivesTwoRowsAndLeavesTheOddSampleOut) {
  const auto record = MakeRecord(11, 1669507, 300, 7,
                                 {0x00, 0x7B, 0x03, 0xE8, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x2C, 0x19,
                                  0x99, 0x12, 0x34});
  const SampleTable table = DecodeSampleTable(record);

  EXPECT_EQ(table.Layout, (SampleLayout{{true, true, false, true}, false, 2, 3, 2}));
  ExpectRows(table.Rows, {{1669507, {12.3, 100.0, 0.0, 6553.5}}, {1669807, {0.0, 30.0, 0.0, 655.3}}});
}

// Mode 28 is coarse with sensors 3 and 4; a byte counts fifths of a percent, so 0x0A gives 2.0 and
// 0xFF gives 51.0, and the fifth sample makes no row.
TEST(SampleTable, CoarseWorkedExampleReadsOneBytePerSampleInFifthsOfAPercent) {
  const auto record = MakeRecord(28, 0, 5, 5, {0x0A, 0x14, 0xFF, 0x00, 0x7F});
  const SampleTable table = DecodeSampleTable(record);

  EXPECT_EQ(table.Layout, (SampleLayout{{false, false, true, true}, true, 1, 2, 2}));
  ExpectRows(table.Rows, {{0, {0.0, 0.0, 2.0, 4.0}}, {5, {0.0, 0.0, 51.0, 0.0}}});
}

TEST(SampleTable, EachModeByteLaysOutItsSamplesInAscendingSensorOrder) {
  struct Case {
    const char* what;
    std::uint8_t mode;
    std::uint16_t count;
    std::vector<std::uint8_t> block;
    std::vector<ExpectedRow> rows;
  };
  // Mode 7 names three sensors, so two samples make no whole row even though the block holds four
  // bytes.
  const std::vector<Case> cases = {
      {"no sensor, fine", 0, 4, {1, 2, 3, 4}, {}},
      {"no sensor, coarse", 16, 4, {1, 2, 3, 4}, {}},
      {"all four, ninth sample left out", 15, 9,
       {0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0, 8, 0, 9},
       {{100, {0.1, 0.2, 0.3, 0.4}}, {101, {0.5, 0.6, 0.7, 0.8}}}},
      {"sensor 1 once", 1, 1, {0x03, 0xE8}, {{100, {100.0, 0.0, 0.0, 0.0}}}},
      {"sensor 3 alone starts at offset 0", 4, 2, {0xFF, 0xFF, 0x00, 0x01},
       {{100, {0.0, 0.0, 6553.5, 0.0}}, {101, {0.0, 0.0, 0.1, 0.0}}}},
      {"coarse extremes", 16 | 2, 3, {0xFF, 0x01, 0x00},
       {{100, {0.0, 51.0, 0.0, 0.0}}, {101, {0.0, 0.2, 0.0, 0.0}}, {102, {0.0, 0.0, 0.0, 0.0}}}},
      {"fewer samples than sensors", 7, 2, {9, 9, 9, 9}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A start of 100 and an interval of 1 give the stamps 100, 101 and 102.
    const SampleTable table = DecodeSampleTable(MakeRecord(c.mode, 100, 1, c.count, c.block));
    EXPECT_EQ(table.Layout.RowTotal, static_cast<int>(c.rows.size()));
    ExpectRows(table.Rows, c.rows);
  }
}

TEST(SampleTable, RowsAreSpacedByTheWholeSixteenBitInterval) {
  struct Case {
    std::uint16_t interval;
    std::vector<logger::MinuteStamp> stamps;
  };
  const std::vector<Case> cases = {
      {300, {1000, 1300, 1600}},  // five hours apart
      {256, {1000, 1256, 1512}},  // the high byte counts
      {0, {1000, 1000, 1000}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.interval);
    const SampleTable table = DecodeSampleTable(MakeRecord(16 | 1, 1000, c.interval, 3, {1, 2, 3}));
    ASSERT_EQ(table.Rows.size(), c.stamps.size());
    for (std::size_t r = 0; r < c.stamps.size(); ++r) EXPECT_EQ(table.Rows[r].Stamp, c.stamps[r]);
  }
}

TEST(SampleTable, LargestTableKeepsItsLastStampWithoutOverflow) {
  // The last stamp is 16777215 + 16383 × 65535 = 1090437120, which needs more than 24 bits.
  const auto record = MakeRecord(16 | 8, 16777215, 65535, 16384, std::vector<std::uint8_t>(16384, 0xFF));
  const SampleTable table = DecodeSampleTable(record);
  ASSERT_EQ(table.Rows.size(), 16384u);
  EXPECT_EQ(table.Rows.back().Stamp, 1090437120);
  EXPECT_DOUBLE_EQ(table.Rows.back().Reading[3], 51.0);
}

TEST(SampleTable, RowsStopAtTheEndOfTheSampleBlockWhenTheCountAnnouncesMore) {
  // Mode 15 takes 8 bytes per row, so the full block yields 2048 rows however many samples the
  // count announces; the last two bytes are the last row's sensor 4.
  std::vector<std::uint8_t> block(logger::SampleBlockCapacity, 0);
  block[block.size() - 2] = 0x03;
  block[block.size() - 1] = 0xE8;
  const SampleTable table = DecodeSampleTable(MakeRecord(15, 0, 1, 65535, block));
  ASSERT_EQ(table.Layout.RowTotal, 2048);  // 16384 bytes of 4 two-byte samples
  ASSERT_EQ(table.Rows.size(), 2048u);
  EXPECT_DOUBLE_EQ(table.Rows.back().Reading[3], 100.0);
}

TEST(SampleTable, DecodingLeavesTheRecordAsItIsAndGivesTheSameRowsTwice) {
  const auto record = MakeRecord(11, 1669507, 300, 7,
                                 {0x00, 0x7B, 0x03, 0xE8, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x2C, 0x19,
                                  0x99, 0x12, 0x34});
  // The copy is taken before decoding, so any change decoding made to the record would show.
  const logger::ReadoutRecord before = record;
  const SampleTable first = DecodeSampleTable(record);
  const SampleTable second = DecodeSampleTable(record);

  EXPECT_EQ(first.Layout, second.Layout);
  EXPECT_EQ(first.Rows, second.Rows);
  EXPECT_EQ(record.Header, before.Header);
  EXPECT_EQ(record.Count, before.Count);
  EXPECT_EQ(record.SampleBlock, before.SampleBlock);
}

}  // namespace
}  // namespace data
