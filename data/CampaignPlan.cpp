/*
 * Turns the settings window's choices into a campaign plan. PlanCampaign runs the settings checks
 * on the interval and sensor texts, and PlanOf derives the plan from the checked values. PlanOf
 * works out how many samples fit one read-out, the stamp of the last one, and how many fall before
 * the logger's clock runs out. PlanLine and StampText render the plan as the line people see.
 */
#include "data/CampaignPlan.h"

#include <algorithm>
#include <cstdio>

#include "logger/SettingsEntries.h"

namespace data {

namespace {

int SensorCount(const std::array<bool, 4>& sensors) {
  return static_cast<int>(std::count(sensors.begin(), sensors.end(), true));
}

logger::MinuteStamp NthMeasurement(logger::MinuteStamp start, std::int32_t interval, std::int64_t count) {
  return static_cast<logger::MinuteStamp>(start + (count - 1) * static_cast<std::int64_t>(interval));
}

}  // namespace

CampaignPlan PlanOf(const std::array<bool, 4>& sensors, bool coarse, std::int32_t interval,
                    logger::MinuteStamp start) {
  CampaignPlan plan;
  plan.Sensors = sensors;
  plan.Coarse = coarse;
  plan.BytesPerSample = coarse ? 1 : 2;
  plan.Interval = interval;
  plan.Start = start;
  // Example: two sensors at fine resolution give 16384 / (2 × 2) = 4096 measurements; the max
  // keeps a choice with no sensor from dividing by zero.
  plan.Fits = ReadoutSampleBytes / (std::max(SensorCount(sensors), 1) * plan.BytesPerSample);
  // At most 16383 x 29999 minutes after the start: well inside 32 bits.
  plan.Last = NthMeasurement(start, interval, plan.Fits);
  plan.ClockEndsFirst = plan.Last > LastLoggerStamp;
  if (plan.ClockEndsFirst) {
    // Counts the measurements on or before the clock's end; for example, a start 25 minutes before
    // it at interval 10 gives 25 / 10 + 1 = 3. A start past it gives 0.
    const std::int64_t before = start > LastLoggerStamp ? 0 : (LastLoggerStamp - start) / interval + 1;
    plan.FitsBeforeClockEnd = static_cast<int>(before);
    plan.LastBeforeClockEnd = before == 0 ? start : NthMeasurement(start, interval, before);
  }
  return plan;
}

PlanVerdict PlanCampaign(const PlanChoice& choice) {
  const logger::ChoiceVerdict checked = logger::CheckIntervalAndSensors(choice.IntervalText, choice.Sensors);
  if (!checked.Message.empty()) return {std::nullopt, checked.Message};
  // Any resolution text other than the coarse one plans two bytes per sample.
  const bool coarse = choice.ResolutionText == logger::CoarseResolutionText;
  return {PlanOf(choice.Sensors, coarse, checked.Interval, choice.Start), {}};
}

std::string PlanLine(const CampaignPlan& plan) {
  if (plan.ClockEndsFirst) {
    return "Hodiny loggeru skončí dřív: jen " + std::to_string(plan.FitsBeforeClockEnd) + " z " +
           std::to_string(plan.Fits) + " měření, poslední " + StampText(plan.LastBeforeClockEnd);
  }
  return "Vejde se " + std::to_string(plan.Fits) + " měření, poslední " + StampText(plan.Last);
}

std::string StampText(logger::MinuteStamp stamp) {
  // Negative stamps are shown as raw minutes rather than as a calendar date.
  if (stamp < 0) return std::to_string(stamp) + " min";
  const auto t = logger::StampToCalendar(stamp);
  char text[48];
  std::snprintf(text, sizeof text, "%d.%d.%d %d:%02d", t.Day, t.Month, t.Year, t.Hour, t.Minute);
  return text;
}

}  // namespace data
