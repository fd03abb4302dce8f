/*
 * Checks how CheckSettingsEntries turns the settings window's entries into logger settings or into
 * a message: interval text parsing and its range, the order of the checks, the resolution text,
 * and the start time against a fixed clock. The clock is a ClockSource lambda that can count its
 * reads, so the tests can prove it is read only at the start-time check. Stamps count minutes from
 * day 36892. At kToday 14:07 that is (45366 − 36892) × 1440 + 847 = 12203407, and 14:30 adds 870
 * to give 12203430.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "logger/SettingsEntries.h"

namespace {

using logger::CheckSettingsEntries;
using logger::SettingsEntries;
namespace notices = logger::notices;

constexpr int kToday = 45366;  // 2024-03-15

// Returns a clock that always reports the same day and time of day. When reads is given, each call
// increments it, which lets a test count clock reads.
platform::ClockSource FixedClock(int day, double timeOfDay, int* reads = nullptr) {
  return [=] {
    if (reads != nullptr) ++*reads;
    return platform::ClockReading{day, timeOfDay};
  };
}

// Entries that pass every check against a clock at kToday 14:07:35.
SettingsEntries GoodEntries() {
  // Sensors 1 and 3 are ticked, the resolution is exactly "0,2%", the interval is 15 and the start
  // is today at 14:30, 22 minutes after the fixed clock, so every check passes.
  SettingsEntries e;
  e.SensorTicked = {true, false, true, false};
  e.ResolutionText = "0,2%";
  e.IntervalText = "15";
  e.StartDay = kToday;
  e.StartTimeOfDay = platform::EncodeTime(14, 30, 0, 0);
  return e;
}

const platform::ClockSource kNow = FixedClock(kToday, platform::EncodeTime(14, 7, 35, 0));

TEST(SettingsEntries, IntervalTextsGiveTheWindowsMessagesAndResetTheField) {
  struct Case {
    std::string text;
    std::optional<int> interval;  // set: passes with this interval
    std::string_view message;
  };
  // Accepted forms include a leading space or plus, leading zeros, and hex with $, x, 0x or 0X. A
  // trailing space, a sign before hex, a bare prefix, empty text or a value above int's range
  // counts as not an integer. Integers outside 1..29999 are out of range, with 1 and 29999 the
  // accepted bounds.
  const Case cases[] = {
      {" 60", 60, {}},  {"+60", 60, {}},  {"060", 60, {}},  {"$3C", 60, {}},  {"x3c", 60, {}},
      {"0x3C", 60, {}}, {"0X3c", 60, {}}, {"29999", 29999, {}},              {"1", 1, {}},
      {"60 ", {}, notices::IntervalNotInteger},   {"6 0", {}, notices::IntervalNotInteger},
      {"-$3C", {}, notices::IntervalNotInteger},  {"+0x3C", {}, notices::IntervalNotInteger},
      {"0x", {}, notices::IntervalNotInteger},    {"$", {}, notices::IntervalNotInteger},
      {"", {}, notices::IntervalNotInteger},      {"2147483648", {}, notices::IntervalNotInteger},
      {"0", {}, notices::IntervalOutOfRange},     {"-0", {}, notices::IntervalOutOfRange},
      {"-5", {}, notices::IntervalOutOfRange},    {"30000", {}, notices::IntervalOutOfRange},
      {"-2147483648", {}, notices::IntervalOutOfRange}, {"$FFFFFFFF", {}, notices::IntervalOutOfRange},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("interval '" + c.text + "'");
    auto entries = GoodEntries();
    entries.IntervalText = c.text;
    const auto verdict = CheckSettingsEntries(entries, kNow);
    if (c.interval) {
      ASSERT_TRUE(verdict.Settings.has_value()) << verdict.Message;
      EXPECT_EQ(verdict.Settings->Interval, *c.interval);
    } else {
      EXPECT_FALSE(verdict.Settings.has_value());
      EXPECT_EQ(verdict.Message, c.message);
      // Every interval failure asks the window to reset the interval field.
      EXPECT_TRUE(verdict.ResetInterval);
    }
  }
}

TEST(SettingsEntries, ChecksRunInOrderAndTheClockIsReadOnlyAtTheTimeCheck) {
  // Each step mends the failure of the one before; the start stays long past throughout.
  struct Step {
    std::string interval;
    std::array<bool, 4> sensors;
    std::string_view message;
    bool resetInterval;
    int clockReads;  // in total, after this step
  };
  // Failures come in this order: interval not an integer, interval out of range, no sensor ticked,
  // start too soon. Start 0.0 is midnight, already past at 14:07, so the last step fails on the
  // time and is the only step that reads the clock, once.
  const Step steps[] = {
      {"abc", {false, false, false, false}, notices::IntervalNotInteger, true, 0},
      {"0", {false, false, false, false}, notices::IntervalOutOfRange, true, 0},
      {"15", {false, false, false, false}, notices::NoSensorTicked, false, 0},
      {"15", {false, false, false, true}, notices::StartTooSoon, false, 1},
  };
  int reads = 0;
  const auto clock = FixedClock(kToday, platform::EncodeTime(14, 7, 35, 0), &reads);
  for (const auto& step : steps) {
    SCOPED_TRACE(step.message);
    auto entries = GoodEntries();
    entries.IntervalText = step.interval;
    entries.SensorTicked = step.sensors;
    entries.StartTimeOfDay = 0.0;
    const auto verdict = CheckSettingsEntries(entries, clock);
    EXPECT_FALSE(verdict.Settings.has_value());
    EXPECT_EQ(verdict.Message, step.message);
    // ResetInterval is set only for the two interval failures.
    EXPECT_EQ(verdict.ResetInterval, step.resetInterval);
    EXPECT_EQ(reads, step.clockReads);
  }
}

TEST(SettingsEntries, GoodEntriesFillTheSettingsOfTheFrameExample) {
  const auto verdict = CheckSettingsEntries(GoodEntries(), kNow);
  ASSERT_TRUE(verdict.Settings.has_value()) << verdict.Message;
  const auto& s = *verdict.Settings;
  EXPECT_EQ(s.SensorOn, (std::array<bool, 4>{true, false, true, false}));
  EXPECT_TRUE(s.Coarse);
  EXPECT_EQ(s.Interval, 15);
  EXPECT_EQ(s.ClockStamp, 12203407);  // 2024-03-15 14:07
  EXPECT_EQ(s.StartStamp, 12203430);  // 2024-03-15 14:30
  EXPECT_TRUE(verdict.Message.empty());
}

TEST(SettingsEntries, CoarseOnlyForTheExactResolutionText) {
  // Only the exact text "0,2%" means coarse. Every other text is still accepted and gives fine
  // resolution, as the has_value assertion shows.
  const std::pair<std::string, bool> cases[] = {
      {"0,2%", true}, {"0,1%", false}, {"0.2%", false}, {"0,2 %", false}, {"", false}, {" 0,2%", false},
  };
  for (const auto& [text, coarse] : cases) {
    SCOPED_TRACE("resolution '" + text + "'");
    auto entries = GoodEntries();
    entries.ResolutionText = text;
    const auto verdict = CheckSettingsEntries(entries, kNow);
    ASSERT_TRUE(verdict.Settings.has_value());
    EXPECT_EQ(verdict.Settings->Coarse, coarse);
  }
}

TEST(SettingsEntries, FirstMeasurementTwoMinutesAheadPassesAndOneMinuteIsRefused) {
  // The picker as the window's activation leaves it, then moved on by the user.
  const double now = platform::EncodeTime(14, 7, 35, 0);
  const int m = logger::MinuteOfDay(now);
  ASSERT_EQ(m, 14 * 60 + 7);
  auto entries = GoodEntries();
  // The clock is at minute 847. A start 0 or 1 minute ahead is refused, and 2 or more minutes
  // ahead passes.
  const std::pair<int, bool> cases[] = {{0, false}, {1, false}, {2, true}, {3, true}};
  for (const auto& [ahead, passes] : cases) {
    SCOPED_TRACE(ahead);
    entries.StartTimeOfDay = logger::PickerTimeForMinute(m + ahead);
    const auto verdict = CheckSettingsEntries(entries, FixedClock(kToday, now));
    EXPECT_EQ(verdict.Settings.has_value(), passes);
    EXPECT_EQ(verdict.Message, passes ? std::string_view{} : notices::StartTooSoon);
  }
}

TEST(SettingsEntries, StartStampIgnoresTheSecondsOfThePicker) {
  // 10:15 is minute 615 of the day. The picker's seconds are dropped, which the loop then checks
  // for every second of the day.
  const int expected = (kToday - 36892) * 1440 + 10 * 60 + 15;
  EXPECT_EQ(logger::StartStampFrom(kToday, platform::EncodeTime(10, 15, 0, 0)), expected);
  EXPECT_EQ(logger::StartStampFrom(kToday, platform::EncodeTime(10, 15, 59, 0)), expected);
  for (int second = 0; second < 86400; ++second) {
    const int minute = second / 60;
    ASSERT_EQ(logger::StartStampFrom(kToday, platform::EncodeTime(minute / 60, minute % 60, second % 60, 0)),
              (kToday - 36892) * 1440 + minute)
        << second;
  }
  // The last calendar day at 23:59:59 gives 15778079, and the first calendar day at midnight gives
  // stamp 0.
  EXPECT_EQ(logger::StartStampFrom(platform::LastCalendarDay, platform::EncodeTime(23, 59, 59, 0)), 15778079);
  EXPECT_EQ(logger::StartStampFrom(platform::FirstCalendarDay, 0.0), 0);
}

TEST(SettingsEntries, EveryMinuteSetByActivationReadsBackAsThatMinute) {
  // For every minute of the day, the picker time has zero seconds and round-trips through
  // StartStampFrom. MinuteOfDay of the last millisecond of that minute is still that minute.
  for (int m = 0; m < 1440; ++m) {
    const double picker = logger::PickerTimeForMinute(m);
    ASSERT_EQ(platform::DecodeTime(picker).Second, 0) << m;
    ASSERT_EQ(logger::StartStampFrom(kToday, picker), (kToday - 36892) * 1440 + m) << m;
    // Any second of that minute on the clock gives that minute back as m.
    ASSERT_EQ(logger::MinuteOfDay(platform::EncodeTime(m / 60, m % 60, 59, 999)), m) << m;
  }
}

TEST(SettingsEntries, ClockStampCountsANewMinuteSlightlyBeforeItBegins) {
  // Minute stamp at the start of kToday. The cases sit a few milliseconds either side of a
  // minute's edge.
  const int day = (kToday - 36892) * 1440;
  // Minute 1439 begins about 55 ms early, minute 1 about 0.04 ms early.
  EXPECT_EQ(logger::ClockStampFrom(kToday, platform::EncodeTime(23, 58, 59, 950)), day + 1439);
  EXPECT_EQ(logger::ClockStampFrom(kToday, platform::EncodeTime(23, 58, 59, 900)), day + 1438);
  EXPECT_EQ(logger::ClockStampFrom(kToday, platform::EncodeTime(0, 0, 59, 999)), day + 0);
  // The fixed clock's 14:07:35 gives the same stamp as the settings test.
  EXPECT_EQ(logger::ClockStampFrom(kToday, platform::EncodeTime(14, 7, 35, 0)), 12203407);
  // A PC clock before 2001 gives a negative stamp, truncated toward zero.
  EXPECT_EQ(logger::ClockStampFrom(36891, platform::EncodeTime(23, 58, 0, 0)), -1);
}

}  // namespace
