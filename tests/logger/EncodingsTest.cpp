// The wire encodings and the settings frame: worked cases as tables.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "logger/Encodings.h"
#include "logger/Readout.h"
#include "logger/SettingsUpload.h"

namespace logger {
namespace {

using Bytes3 = std::array<std::uint8_t, 3>;

// Bytes go high, middle, low: 76500 is 1×65536 + 42×256 + 212, and 16777216 needs a 25th bit, so
// it comes out as zeros. For negatives the table expects truncating division with each part
// wrapped to a byte: for −300, −300/65536 is 0, −300/256 is −1 (255) and −300 % 256 is −44 (212).
TEST(Encodings, Split24SendsTheLow24BitsAndSplitsNegativeValuesByTruncation) {
  struct Case {
    std::int32_t value;
    Bytes3 bytes;
  };
  const Case cases[] = {
      {0, {0, 0, 0}},
      {76500, {1, 42, 212}},
      {12203407, {186, 53, 143}},
      {15778079, {240, 193, 31}},
      {16777215, {255, 255, 255}},
      {16777216, {0, 0, 0}},
      {-1, {0, 0, 255}},
      {-300, {0, 255, 212}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Split24(c.value), c.bytes) << c.value;
  }
}

TEST(Encodings, JoinsReadHighByteFirst) {
  EXPECT_EQ(Join24(1, 42, 212), 76500);
  EXPECT_EQ(Join24(255, 255, 255), 16777215);
  EXPECT_EQ(Join16(1, 6), 262);
  EXPECT_EQ(Join16(255, 255), 65535);
  EXPECT_EQ(Split16(29999), (std::array<std::uint8_t, 2>{117, 47}));
  // 65537 keeps only its low 16 bits, which are 0 and 1.
  EXPECT_EQ(Split16(65536 + 1), (std::array<std::uint8_t, 2>{0, 1}));
}

// 1440 minutes make one day, so stamp 1440 falls on the second of January; 16777215 is the largest
// stamp three bytes can carry.
TEST(Encodings, StampToCalendarCountsMinutesFrom2001) {
  struct Case {
    MinuteStamp stamp;
    CalendarTime time;
  };
  const Case cases[] = {
      {0, {2001, 1, 1, 0, 0}},
      {1439, {2001, 1, 1, 23, 59}},
      {1440, {2001, 1, 2, 0, 0}},
      {12203407, {2024, 3, 15, 14, 7}},
      {15778079, {2030, 12, 31, 23, 59}},
      {16777215, {2032, 11, 24, 20, 15}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StampToCalendar(c.stamp), c.time) << c.stamp;
  }
}

TEST(Encodings, BatteryPercentIsUnclampedAndShownTruncated) {
  struct Case {
    double raw;
    int shown;
  };
  // The expected values fit (raw − 262) × 0.94 truncated toward zero: 356 gives 88.36 and shows
  // 88, 369 gives 100.58 and shows 100, and 200 gives −58.28 and shows −58.
  const Case cases[] = {{262, 0}, {368, 99}, {369, 100}, {200, -58}, {356, 88}, {256, -5}};
  for (const Case& c : cases) {
    EXPECT_EQ(WholeBatteryPercent(BatteryPercentOf(c.raw)), c.shown) << c.raw;
  }
  EXPECT_NEAR(BatteryPercentOf(Join16(1, 100)), 88.36, 1e-9);
  EXPECT_NEAR(BatteryPercentOf(Join16(1, 0)), -5.64, 1e-9);
}

TEST(Encodings, ReadingsAreTenthsOfAPercentFineAndFifthsCoarse) {
  // A coarse 255 counted in fifths is 51.0, and a fine 1000 counted in tenths is 100.0.
  EXPECT_DOUBLE_EQ(CoarseReading(255), 51.0);
  EXPECT_DOUBLE_EQ(FineReading(1000), 100.0);
  EXPECT_DOUBLE_EQ(FineReading(1), 0.1);
}

TEST(Encodings, RemainingSecondsTruncateOutstandingBytesTimes0Point0293) {
  struct Case {
    std::uint32_t outstanding;
    int seconds;
  };
  // 16383 × 0.0293 is 480.02, so 480; 35 gives 1.0255 and 34 gives 0.9962, where the figure steps
  // from 1 to 0.
  const Case cases[] = {{16383, 480}, {35, 1}, {34, 0}, {0, 0}, {10000, 293}};
  for (const Case& c : cases) {
    EXPECT_EQ(RemainingSeconds(c.outstanding), c.seconds) << c.outstanding;
  }
}

LoggerSettings Settings(std::array<bool, 4> sensors, bool coarse, std::uint16_t interval,
                        MinuteStamp clock, MinuteStamp start) {
  return {sensors, coarse, interval, clock, start};
}

// The frame is clock (3 bytes), start (3), interval (2) and mode, then the sum of those nine, high
// byte first. Mode 21 is sensors 1 and 3 (1 + 4) plus 16 for coarse, and the nine bytes add to
// 823, which is 3×256 + 55.
TEST(SettingsFrame, WorkedExampleGivesTheElevenBytes) {
  const LoggerSettings s = Settings({true, false, true, false}, true, 15, 12203407, 12203430);
  EXPECT_EQ(ModeByteOf(s), 21);
  EXPECT_EQ(BuildSettingsFrame(s), (SettingsFrame{186, 53, 143, 186, 53, 166, 0, 15, 21, 3, 55}));
}

TEST(SettingsFrame, FieldsLandInTheirBytesAndTheSumCoversTheNineBefore) {
  struct Case {
    const char* what;
    LoggerSettings settings;
    SettingsFrame frame;
  };
  // The largest sum, eight bytes of 255 plus mode 31, is 2071, sent as 8 and 23.
  const Case cases[] = {
      {"all four sensors, coarse", Settings({true, true, true, true}, true, 1, 0, 2),
       {0, 0, 0, 0, 0, 2, 0, 1, 31, 0, 34}},
      {"sensor 4 alone, fine", Settings({false, false, false, true}, false, 1, 0, 2),
       {0, 0, 0, 0, 0, 2, 0, 1, 8, 0, 11}},
      {"longest interval", Settings({true, false, false, false}, false, 29999, 0, 2),
       {0, 0, 0, 0, 0, 2, 117, 47, 1, 0, 167}},
      {"latest start", Settings({true, false, false, false}, false, 1, 0, 15778079),
       {0, 0, 0, 240, 193, 31, 0, 1, 1, 1, 210}},
      {"clock before 2001", Settings({true, false, false, false}, false, 1, -1, 2),
       {0, 0, 255, 0, 0, 2, 0, 1, 1, 1, 3}},
      {"largest sum", Settings({true, true, true, true}, true, 65535, 16777215, 16777215),
       {255, 255, 255, 255, 255, 255, 255, 255, 31, 8, 23}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(BuildSettingsFrame(c.settings), c.frame) << c.what;
  }
}

}  // namespace
}  // namespace logger
