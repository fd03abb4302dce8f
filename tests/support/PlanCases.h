#pragma once
// The campaign plans that the data layer, the command line and the settings window must all agree on:
// each case's choices and the line it gives (the plan, or the settings checks' message).

#include <array>
#include <string_view>

#include "logger/Encodings.h"

namespace testsupport {

struct PlanCase {
  std::string_view Name;
  std::array<bool, 4> Sensors;
  std::string_view Resolution;
  std::string_view Interval;
  std::string_view StartText;    // as --start takes it
  logger::MinuteStamp Start;     // the same minute as a stamp
  int Fits;                      // 0 for a refused choice
  std::string_view Line;         // what the window's line and the command line say
  bool Warning;                  // shown in red: the clock ends first, or the choice is refused
};

inline constexpr std::array<bool, 4> kAll{true, true, true, true};
inline constexpr std::array<bool, 4> kOne{true, false, false, false};
inline constexpr std::array<bool, 4> kThree{true, true, false, true};
inline constexpr std::array<bool, 4> kNone{};

// 2027-01-04 08:00 is stamp 13679040; 2030-12-15 01:55 is 15753715, exactly 2047 x 500 minutes before
// the logger's last minute, 2032-11-24 20:15.
inline constexpr PlanCase kPlanCases[] = {
    {"FourFineEveryTenMinutes", kAll, "0,1%", "10", "2027-01-04 08:00", 13679040, 2048,
     "Vejde se 2048 měření, poslední 18.1.2027 13:10", false},
    {"OneCoarseEveryMinute", kOne, "0,2%", "1", "2027-01-04 08:00", 13679040, 16384,
     "Vejde se 16384 měření, poslední 15.1.2027 17:03", false},
    {"ThreeFineRoundDown", kThree, "0,1%", "60", "2027-01-04 08:00", 13679040, 2730,
     "Vejde se 2730 měření, poslední 28.4.2027 1:00", false},
    {"ThreeCoarseRoundDown", kThree, "0,2%", "1", "2027-01-04 08:00", 13679040, 5461,
     "Vejde se 5461 měření, poslední 8.1.2027 3:00", false},
    {"AnyOtherResolutionTextIsFine", kOne, "0,2 %", "1", "2027-01-04 08:00", 13679040, 8192,
     "Vejde se 8192 měření, poslední 10.1.2027 0:31", false},
    {"LastOnTheClocksLastMinute", kAll, "0,1%", "500", "2030-12-15 01:55", 15753715, 2048,
     "Vejde se 2048 měření, poslední 24.11.2032 20:15", false},
    {"OneMinuteLaterTheClockEndsFirst", kAll, "0,1%", "500", "2030-12-15 01:56", 15753716, 2048,
     "Hodiny loggeru skončí dřív: jen 2047 z 2048 měření, poslední 24.11.2032 11:56", true},
    {"LargestIntervalRunsPastTheClock", kOne, "0,1%", "29999", "2027-01-04 08:00", 13679040, 8192,
     "Hodiny loggeru skončí dřív: jen 104 z 8192 měření, poslední 19.11.2032 2:17", true},
    {"IntervalAboveTheRangeIsRefused", kAll, "0,1%", "30000", "2027-01-04 08:00", 13679040, 0,
     "Interval musí být 1 až 29999", true},
    {"IntervalZeroIsRefused", kAll, "0,1%", "0", "2027-01-04 08:00", 13679040, 0,
     "Interval musí být 1 až 29999", true},
    {"IntervalWithLettersIsRefused", kAll, "0,1%", "10m", "2027-01-04 08:00", 13679040, 0,
     "Interval obsahuje nepovolené znaky", true},
    {"NoSensorIsRefused", kNone, "0,1%", "10", "2027-01-04 08:00", 13679040, 0,
     "Nastavte alespoň jeden snimač!", true},
};

}  // namespace testsupport
