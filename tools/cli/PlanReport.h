#pragma once
// What setup and plan tell about the campaign: the settings checks' refusals with what to do about
// them, and the plan as text and as JSON.

#include <ostream>
#include <string>
#include <string_view>

#include "data/CampaignPlan.h"
#include "platform/clock/DateTime.h"
#include "tools/cli/ExitStatus.h"

namespace cli {

// What the user can do after a failed check; the window shows only its message. now is the clock
// reading the time check used.
[[nodiscard]] std::string HintFor(std::string_view message, const platform::ClockReading& now);
// The exit status of a check's message.
[[nodiscard]] ExitStatus StatusOfRefusal(std::string_view message);

// "1,3"
[[nodiscard]] std::string SensorText(const std::array<bool, 4>& sensors);
// The plan's line, as the settings window shows it, with a full stop.
void WritePlanLine(std::ostream& out, const data::CampaignPlan& plan);
// The plan as one JSON object on one line.
[[nodiscard]] std::string PlanJson(const data::CampaignPlan& plan);

}  // namespace cli
