/*
 * Runs the setup command. It builds settings entries from the options, checks them against the
 * local clock, opens the logger link, uploads the settings and reports how the upload ended. Each
 * failing step writes its message to the error stream and returns that step's exit code. Only a
 * successful upload writes to standard output: a summary line, then the plan line. A stop signal
 * during the upload closes the port and ends the command with 128 plus the signal.
 */
#include <cstdio>
#include <string>

#include "logger/Notices.h"
#include "logger/SettingsEntries.h"
#include "logger/SettingsUpload.h"
#include "logger/Unit5.h"
#include "platform/clock/DateTime.h"
#include "tools/cli/Commands.h"
#include "tools/cli/PlanReport.h"
#include "tools/cli/Port.h"
#include "tools/cli/Progress.h"
#include "tools/cli/StopSignals.h"

namespace cli {

namespace {

// Cancelled is handled by the caller before this mapping is used. Here it falls through to
// Unexpected, as any value outside the listed ones does.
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

}  // namespace

int RunSetupCommand(const SetupOptions& options, const Streams& streams) {
  logger::SettingsEntries entries;
  entries.SensorTicked = options.Sensors;
  entries.ResolutionText = options.ResolutionText;
  entries.IntervalText = options.IntervalText;
  entries.StartDay = options.StartDay;
  entries.StartTimeOfDay = options.StartTimeOfDay;

  platform::ClockReading lastReading;
  // Each clock read is stored in lastReading, so the hint printed on a refusal is given the time
  // the check actually saw. If the check never reads the clock, lastReading stays default-built.
  const platform::ClockSource clock = [&lastReading] { return lastReading = platform::ReadLocalClock(); };
  const logger::EntriesVerdict verdict = logger::CheckSettingsEntries(entries, clock);
  // No Settings means the entries were refused. The verdict's message picks both the hint and the
  // exit status.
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
  // The watch hands the exchange the shared stop request, and a callback that shows the seconds
  // left on the progress bar.
  const logger::ExchangeWatch watch{&StopSignalRequest(),
                                    [&](int secondsLeft) { progress.Waiting(secondsLeft); }};
  const logger::UploadOutcome outcome = logger::RunSettingsUpload(link, settings, watch);
  // The bar is finished before any of the messages below are written.
  progress.Finish();
  if (outcome == logger::UploadOutcome::Cancelled) {
    // The port is closed explicitly before the command returns the signal's status.
    link.CloseLoggerPort();
    streams.Err << "Nastavení nebylo zapsáno.\n";
    return StatusForSignal(StopSignalNumber());
  }
  if (outcome != logger::UploadOutcome::Sent) {
    streams.Err << logger::notices::UploadReport(outcome) << '\n';
    return Code(StatusOfUpload(outcome));
  }
  // Coarse resolution prints 0,2% and fine prints 0,1%, with Czech decimal commas; the interval is
  // in minutes.
  streams.Out << "Nastavení zapsáno: snímače " << SensorText(settings.SensorOn) << ", rozlišení "
              << (settings.Coarse ? "0,2%" : "0,1%") << ", interval " << settings.Interval
              << " min, první měření " << data::StampText(settings.StartStamp) << ", čas loggeru "
              << data::StampText(settings.ClockStamp) << ".\n";
  WritePlanLine(streams.Out, data::PlanOf(settings.SensorOn, settings.Coarse, settings.Interval, settings.StartStamp));
  return Code(ExitStatus::Done);
}

}  // namespace cli
