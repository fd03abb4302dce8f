#include <cstdio>
#include <string>

#include "logger/Notices.h"
#include "logger/SettingsEntries.h"
#include "logger/SettingsUpload.h"
#include "logger/Unit5.h"
#include "platform/clock/DateTime.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Port.h"
#include "tools/cli/Progress.h"
#include "tools/cli/StopSignals.h"

namespace cli {

namespace {

ExitStatus StatusOfUpload(logger::UploadOutcome outcome) {
  switch (outcome) {
    case logger::UploadOutcome::Sent: return ExitStatus::Done;
    case logger::UploadOutcome::NotReadOut: return ExitStatus::NotReadOut;
    case logger::UploadOutcome::WrongReply: return ExitStatus::WrongReply;
    case logger::UploadOutcome::LinkFailed: return ExitStatus::LinkFailed;
    case logger::UploadOutcome::Cancelled: break;
  }
  return ExitStatus::Unexpected;
}

// "15.3.2024 14:30", the export file's way of writing a time, with the minute in two digits.
std::string StampText(logger::MinuteStamp stamp) {
  if (stamp < 0) return std::to_string(stamp) + " min";
  const auto t = logger::StampToCalendar(stamp);
  char text[32];
  std::snprintf(text, sizeof text, "%d.%d.%d %d:%02d", t.Day, t.Month, t.Year, t.Hour, t.Minute);
  return text;
}

std::string SensorText(const std::array<bool, 4>& sensors) {
  std::string text;
  for (std::size_t i = 0; i < sensors.size(); ++i) {
    if (!sensors[i]) continue;
    if (!text.empty()) text += ",";
    text += std::to_string(i + 1);
  }
  return text;
}

// What the user can do after a failed check; the window shows only its message.
std::string HintFor(std::string_view message, const platform::ClockReading& now) {
  if (message == logger::notices::IntervalNotInteger || message == logger::notices::IntervalOutOfRange) {
    return "Zadejte --interval 1 až 29999 (minuty), např. 60.";
  }
  if (message == logger::notices::NoSensorTicked) return "Zadejte --sensors, např. 1,3.";
  const logger::MinuteStamp clock = logger::ClockStampFrom(now.Day, now.TimeOfDay);
  return "Zadejte --start nejdříve " + StampText(clock + logger::LeadMinutes) + " (hodiny PC ukazují " +
         StampText(clock) + ").";
}

ExitStatus StatusOfRefusal(std::string_view message) {
  if (message == logger::notices::IntervalNotInteger) return ExitStatus::IntervalNotInteger;
  if (message == logger::notices::IntervalOutOfRange) return ExitStatus::IntervalOutOfRange;
  if (message == logger::notices::NoSensorTicked) return ExitStatus::NoSensorChosen;
  return ExitStatus::StartTooSoon;
}

}  // namespace

int RunSetupCommand(const SetupOptions& options, const Streams& streams) {
  logger::SettingsEntries entries;
  entries.SensorTicked = options.Sensors;
  entries.ResolutionText = options.ResolutionText;
  entries.IntervalText = options.IntervalText;
  entries.StartDay = options.StartDay;
  entries.StartTimeOfDay = options.StartTimeOfDay;

  platform::ClockReading lastReading;
  const platform::ClockSource clock = [&lastReading] { return lastReading = platform::ReadLocalClock(); };
  const logger::EntriesVerdict verdict = logger::CheckSettingsEntries(entries, clock);
  if (!verdict.Settings) {
    streams.Err << verdict.Message << '\n' << HintFor(verdict.Message, lastReading) << '\n';
    return Code(StatusOfRefusal(verdict.Message));
  }
  const logger::LoggerSettings& settings = *verdict.Settings;

  logger::LoggerLink link;
  if (const PortOpening opening = OpenLink(link, options.Port, streams.Err); !opening.Opened) {
    streams.Err << logger::notices::PortNotConnected << '\n' << opening.Reason << '\n';
    return Code(ExitStatus::PortNotConnected);
  }
  ProgressBar progress(streams.Err, streams.ErrOnTerminal);
  const logger::ExchangeWatch watch{&StopSignalRequest(),
                                    [&](int secondsLeft) { progress.Waiting(secondsLeft); }};
  const logger::UploadOutcome outcome = logger::RunSettingsUpload(link, settings, watch);
  progress.Finish();
  if (outcome == logger::UploadOutcome::Cancelled) {
    link.CloseLoggerPort();
    streams.Err << "Nastavení nebylo zapsáno.\n";
    return StatusForSignal(StopSignalNumber());
  }
  if (outcome != logger::UploadOutcome::Sent) {
    streams.Err << logger::notices::UploadReport(outcome) << '\n';
    return Code(StatusOfUpload(outcome));
  }
  streams.Out << "Nastavení zapsáno: snímače " << SensorText(settings.SensorOn) << ", rozlišení "
              << (settings.Coarse ? "0,2%" : "0,1%") << ", interval " << settings.Interval
              << " min, první měření " << StampText(settings.StartStamp) << ", čas loggeru "
              << StampText(settings.ClockStamp) << ".\n";
  return Code(ExitStatus::Done);
}

}  // namespace cli
