/*
 * Checks the settings entries from the command line, as the settings window does, and reports the
 * campaign's plan without touching a logger. A refusal goes to standard error with a hint and a
 * refusal-specific exit status. A plan goes to standard output, either as one JSON line or as a
 * summary followed by the window's plan line.
 */
#include "logger/SettingsEntries.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Json.h"
#include "tools/cli/PlanReport.h"

namespace cli {

int RunPlanCommand(const PlanOptions& options, const Streams& streams) {
  const data::PlanChoice choice{options.Sensors, options.ResolutionText, options.IntervalText,
                                logger::StartStampFrom(options.StartDay, options.StartTimeOfDay)};
  const data::PlanVerdict verdict = data::PlanCampaign(choice);
  if (!verdict.Plan) {
    // The interval and sensor hints need no clock.
    streams.Err << verdict.Message << '\n' << HintFor(verdict.Message, {}) << '\n';
    // StatusOfRefusal treats every message other than the interval and sensor notices as a start
    // that is too soon.
    return Code(StatusOfRefusal(verdict.Message));
  }
  const data::CampaignPlan& plan = *verdict.Plan;
  if (options.Json) {
    streams.Out << PlanJson(plan) << '\n';
    return Code(ExitStatus::Done);
  }
  // One byte per sample gets the singular "bajt", any other count gets "bajty".
  streams.Out << "Plán: snímače " << SensorText(plan.Sensors) << ", rozlišení " << (plan.Coarse ? "0,2%" : "0,1%")
              << " (" << plan.BytesPerSample << (plan.BytesPerSample == 1 ? " bajt" : " bajty")
              << " na vzorek), interval " << plan.Interval << " min, první měření " << data::StampText(plan.Start)
              << ".\n";
  WritePlanLine(streams.Out, plan);
  return Code(ExitStatus::Done);
}

}  // namespace cli
