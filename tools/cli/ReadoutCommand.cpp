#include <memory>

#include "data/ReadoutJournal.h"
#include "data/SaveRules.h"
#include "logger/Notices.h"
#include "logger/Readout.h"
#include "logger/Unit5.h"
#include "platform/clock/DateTime.h"
#include "tools/cli/Commands.h"
#include "tools/cli/Port.h"
#include "tools/cli/Progress.h"
#include "tools/cli/SaveReadout.h"
#include "tools/cli/StopSignals.h"

namespace cli {

namespace {

ExitStatus StatusOf(logger::ReadoutOutcome outcome) {
  switch (outcome) {
    case logger::ReadoutOutcome::Completed: return ExitStatus::Done;
    case logger::ReadoutOutcome::WrongReply: return ExitStatus::WrongReply;
    case logger::ReadoutOutcome::NoMeasurements: return ExitStatus::NoMeasurements;
    case logger::ReadoutOutcome::LinkFailed: return ExitStatus::LinkFailed;
    case logger::ReadoutOutcome::Cancelled: break;
  }
  return ExitStatus::Unexpected;
}

int Report(const Streams& streams, ExitStatus status, std::string_view message, std::string_view reason) {
  streams.Err << message << '\n';
  if (!reason.empty()) streams.Err << reason << '\n';
  return Code(status);
}

}  // namespace

int RunReadoutCommand(const ReadoutOptions& options, const Streams& streams) {
  // A file that would be refused anyway is refused before the logger is troubled.
  if (const std::optional<SaveResult> refused = TargetRefused(options.OutPath, options.Force)) {
    return Report(streams, refused->Status, refused->Message, refused->Reason);
  }

  logger::LoggerLink link;
  if (const PortOpening opening = OpenLink(link, options.Port, streams.Err); !opening.Opened) {
    return Report(streams, ExitStatus::PortNotConnected, logger::notices::PortNotConnected, opening.Reason);
  }

  // The record is large (the whole sample block), so it lives on the heap.
  auto record = std::make_unique<logger::ReadoutRecord>();
  ProgressBar progress(streams.Err, streams.ErrOnTerminal);
  const logger::ReadoutProgress callbacks{
      [&](std::uint32_t blockSize) { progress.Start(blockSize); },
      [&](int remainingSeconds) { progress.Advance(remainingSeconds); }};
  const logger::ExchangeWatch watch{&StopSignalRequest(),
                                    [&](int secondsLeft) { progress.Waiting(secondsLeft); }};
  const logger::ReadoutOutcome outcome = logger::RunReadout(*record, link, callbacks, watch);
  progress.Finish();

  if (outcome == logger::ReadoutOutcome::Cancelled) {
    // The port is given back before the command ends; the logger's rest is waited out next time.
    link.CloseLoggerPort();
    streams.Err << "Čtení dat přerušeno. Soubor " << options.OutPath << " nebyl zapsán.\n";
    return StatusForSignal(StopSignalNumber());
  }
  if (outcome != logger::ReadoutOutcome::Completed) {
    return Report(streams, StatusOf(outcome), logger::notices::ReadoutNotice(outcome),
                  std::string(data::RefusalText(data::SaveRefusal::ReadoutIncomplete)) + " Soubor " + options.OutPath + " nebyl zapsán.");
  }

  link.CloseLoggerPort();
  // The journal and the file first: printing can fail (a closed standard output), the read-out must
  // not be lost by it. A journal that cannot be written is only mentioned.
  const data::JournalEntry kept = data::KeepInJournal(*record, platform::ReadLocalClock());
  const SaveResult saved = SaveReadout(*record, options.OutPath, options.Force);
  streams.Out << logger::notices::BatteryPrefix << logger::WholeBatteryPercent(record->BatteryPercent) << "%\n";
  if (record->LoggerFault != 0) streams.Out << logger::notices::LoggerFaultNotice << '\n';
  if (saved.Status == ExitStatus::Done) streams.Out << "Soubor: " << options.OutPath << '\n';
  if (!kept.Path.empty()) streams.Out << "Deník čtení: " << kept.Path << '\n';
  streams.Out << std::flush;
  if (!kept.Problem.empty()) streams.Err << kept.Problem << '\n';
  if (saved.Status != ExitStatus::Done) return Report(streams, saved.Status, saved.Message, saved.Reason);
  return Code(ExitStatus::Done);
}

}  // namespace cli
