#pragma once
// Dates and settings frames as text, for logger-sim's options and its log of received frames.

#include <optional>
#include <string>
#include <string_view>

#include "logger/Encodings.h"
#include "logger/SettingsUpload.h"

namespace sim {

// "YYYY-MM-DD HH:MM" as a stamp; nothing for any other text or a date before 2001.
[[nodiscard]] std::optional<logger::MinuteStamp> ParseStampText(std::string_view text);

// Whether frame bytes 10 and 11 hold the sum of bytes 1 to 9.
[[nodiscard]] bool FrameSumMatches(const logger::SettingsFrame& frame);
// One line: clock, start, interval, sensors, resolution and the sum's verdict.
[[nodiscard]] std::string DescribeFrame(const logger::SettingsFrame& frame);

}  // namespace sim
