#pragma once
// The user-facing texts of the exchanges' outcomes, shared by the windows and the command line.
// UTF-8; trailing blanks belong to the texts.

#include <string>
#include <string_view>

#include "logger/Readout.h"
#include "logger/SettingsUpload.h"

namespace logger::notices {

inline constexpr std::string_view PortNotConnected = "Seriový port se nepřipojil";
// The second line of an exchange's failure when the port's device went away during it or before it.
[[nodiscard]] inline std::string UnpluggedText(const std::string& device) {
  return "Adaptér portu byl odpojen (" + device + ").";
}

inline constexpr std::string_view ReadoutWrongReply = "Logger neodpovídá správně";
inline constexpr std::string_view ReadoutNoMeasurements = "Počet měření = 0";
inline constexpr std::string_view ReadoutLinkFailed = "Chyba v komunikaci s loggerem";
inline constexpr std::string_view LoggerFaultNotice = "V loggeru došlo k chybě během jeho provozu ";
inline constexpr std::string_view CountdownPrefix = "Zbývá sekund   ";
inline constexpr std::string_view BatteryPrefix = "Energie napájecího článku  ";
// The question before a read-out is given up (its default answer is No), and the words while a
// logger still sending the rest of an earlier answer is waited out, at most secondsLeft more.
inline constexpr std::string_view CancelReadoutQuestion = "PŘERUŠIT ČTENÍ DAT?";
// The same before an upload, while its wait is under way.
inline constexpr std::string_view CancelUploadQuestion = "PŘERUŠIT ZÁPIS DO LOGGERU?";
inline constexpr std::string_view LoggerStillSending = "Logger dokončuje přenos, zbývá nejvýše ";
[[nodiscard]] inline std::string StillSendingText(int secondsLeft) {
  return std::string(LoggerStillSending) + std::to_string(secondsLeft) + " s";
}

// The reason under PortNotConnected when a COM number's device of this run is gone.
[[nodiscard]] inline std::string DeviceNotConnected(std::string_view device) {
  return std::string(device) + " není připojen";
}

inline constexpr std::string_view UploadNotReadOut = "LOGGER NEBYL VYČTEN";
inline constexpr std::string_view UploadWrongReply = "VADNÝ PŘENOS DAT Z LOGGERU";
inline constexpr std::string_view UploadLinkFailed = "VADA SERIOVÉHO PORTU";

// The text for an outcome other than Completed / Sent; empty for those and for Cancelled.
[[nodiscard]] constexpr std::string_view ReadoutNotice(ReadoutOutcome outcome) {
  switch (outcome) {
    case ReadoutOutcome::WrongReply: return ReadoutWrongReply;
    case ReadoutOutcome::NoMeasurements: return ReadoutNoMeasurements;
    case ReadoutOutcome::LinkFailed: return ReadoutLinkFailed;
    case ReadoutOutcome::Completed:
    case ReadoutOutcome::Cancelled: break;
  }
  return {};
}

[[nodiscard]] constexpr std::string_view UploadReport(UploadOutcome outcome) {
  switch (outcome) {
    case UploadOutcome::NotReadOut: return UploadNotReadOut;
    case UploadOutcome::WrongReply: return UploadWrongReply;
    case UploadOutcome::LinkFailed: return UploadLinkFailed;
    case UploadOutcome::Sent:
    case UploadOutcome::Cancelled: break;
  }
  return {};
}

}  // namespace logger::notices
