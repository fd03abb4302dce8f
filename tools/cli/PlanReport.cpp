/*
 * Turns the outcome of a settings check into what the user sees. HintFor and StatusOfRefusal
 * recognise a refusal by comparing its message with the same notices, so the hint and the exit
 * status always agree. SensorText is shared by the text summary and the JSON, which therefore list
 * the same sensor numbers.
 */
#include "tools/cli/PlanReport.h"

#include "logger/SettingsEntries.h"
#include "tools/cli/Json.h"

namespace cli {

std::string HintFor(std::string_view message, const platform::ClockReading& now) {
  if (message == logger::notices::IntervalNotInteger || message == logger::notices::IntervalOutOfRange) {
    return "Zadejte --interval 1 až 29999 (minuty), např. 60.";
  }
  if (message == logger::notices::NoSensorTicked) return "Zadejte --sensors, např. 1,3.";
  // The earliest start offered is the clock's minute plus LeadMinutes, and the clock itself is
  // shown too, so the user can see the gap that was required.
  const logger::MinuteStamp clock = logger::ClockStampFrom(now.Day, now.TimeOfDay);
  return "Zadejte --start nejdříve " + data::StampText(clock + logger::LeadMinutes) + " (hodiny PC ukazují " +
         data::StampText(clock) + ").";
}

ExitStatus StatusOfRefusal(std::string_view message) {
  if (message == logger::notices::IntervalNotInteger) return ExitStatus::IntervalNotInteger;
  if (message == logger::notices::IntervalOutOfRange) return ExitStatus::IntervalOutOfRange;
  if (message == logger::notices::NoSensorTicked) return ExitStatus::NoSensorChosen;
  return ExitStatus::StartTooSoon;
}

std::string SensorText(const std::array<bool, 4>& sensors) {
  std::string text;
  // The index plus one is the sensor number: {true, false, true, false} gives "1,3", and all false
  // gives the empty text.
  for (std::size_t i = 0; i < sensors.size(); ++i) {
    if (!sensors[i]) continue;
    if (!text.empty()) text += ",";
    text += std::to_string(i + 1);
  }
  return text;
}

void WritePlanLine(std::ostream& out, const data::CampaignPlan& plan) {
  out << data::PlanLine(plan) << ".\n";
}

std::string PlanJson(const data::CampaignPlan& plan) {
  // The sensors reuse SensorText inside brackets, so "1,3" becomes the JSON array [1,3] and no
  // sensor gives []. The stamps are ISO texts, and clockEnd is the last stamp the logger's clock
  // can reach.
  std::string json = "{\"sensors\": [" + SensorText(plan.Sensors) + "], \"resolution\": " +
                     JsonString(plan.Coarse ? "0,2%" : "0,1%") +
                     ", \"bytesPerSample\": " + std::to_string(plan.BytesPerSample) +
                     ", \"interval\": " + std::to_string(plan.Interval) +
                     ", \"start\": " + JsonString(logger::StampIsoText(plan.Start)) +
                     ", \"fits\": " + std::to_string(plan.Fits) +
                     ", \"last\": " + JsonString(logger::StampIsoText(plan.Last)) +
                     ", \"clockEnd\": " + JsonString(logger::StampIsoText(data::LastLoggerStamp)) +
                     ", \"clockEndsFirst\": " + (plan.ClockEndsFirst ? "true" : "false");
  // The two extra fields appear only when the logger's clock ends before the campaign would fill
  // memory. In the other case they would say nothing that fits and last do not already say.
  if (plan.ClockEndsFirst) {
    json += ", \"fitsBeforeClockEnd\": " + std::to_string(plan.FitsBeforeClockEnd) +
            ", \"lastBeforeClockEnd\": " + JsonString(logger::StampIsoText(plan.LastBeforeClockEnd));
  }
  return json + "}";
}

}  // namespace cli
