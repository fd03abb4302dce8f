#pragma once
// The plan of a campaign before it starts: how many measurements the logger's memory holds for the
// chosen sensors and resolution, when the last of them falls, and whether the logger's clock ends
// first. Written once for the settings window's line and the command line.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "logger/Encodings.h"

namespace data {

// The sample bytes one read-out holds at most.
inline constexpr int ReadoutSampleBytes = 16384;
// The last minute the logger's 24-bit clock can hold: 2032-11-24 20:15.
inline constexpr logger::MinuteStamp LastLoggerStamp = 16777215;

// The choices as the settings window holds them: the interval and resolution as texts.
struct PlanChoice {
  std::array<bool, 4> Sensors{};  // sensors 1 to 4
  std::string ResolutionText;
  std::string IntervalText;
  logger::MinuteStamp Start = 0;
};

struct CampaignPlan {
  std::array<bool, 4> Sensors{};
  bool Coarse = false;
  int BytesPerSample = 2;  // 1 at 0,2 %, 2 at 0,1 %
  std::int32_t Interval = 1;
  logger::MinuteStamp Start = 0;
  int Fits = 0;                 // measurements the memory holds
  logger::MinuteStamp Last = 0; // the last of them: Start + (Fits - 1) x Interval
  // The last of them would fall after LastLoggerStamp; the two below say where the clock stops them.
  bool ClockEndsFirst = false;
  int FitsBeforeClockEnd = 0;
  logger::MinuteStamp LastBeforeClockEnd = 0;
  friend bool operator==(const CampaignPlan&, const CampaignPlan&) = default;
};

// Either the plan or the settings checks' message for an interval or sensor choice they refuse.
struct PlanVerdict {
  std::optional<CampaignPlan> Plan;
  std::string_view Message;  // empty when Plan is set
};

// The plan of choices that the settings checks accept; the start is not checked against the clock.
[[nodiscard]] PlanVerdict PlanCampaign(const PlanChoice& choice);
// The plan of checked settings (an interval of 1 to 29999, at least one sensor).
[[nodiscard]] CampaignPlan PlanOf(const std::array<bool, 4>& sensors, bool coarse, std::int32_t interval,
                                  logger::MinuteStamp start);

// The plan in one line, as the settings window and the command line show it.
[[nodiscard]] std::string PlanLine(const CampaignPlan& plan);
// "4.1.2027 8:00": a time as the program shows it to people.
[[nodiscard]] std::string StampText(logger::MinuteStamp stamp);

}  // namespace data
