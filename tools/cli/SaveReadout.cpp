/*
 * Turns a read-out record into an export file on disk, or into a SaveResult that says why no file
 * was written. SaveReadout first asks data::PlanSave whether the record may be saved at all, then
 * refuses a taken name unless force is set, and only then writes through data::WriteExportFile.
 * TargetRefused runs the name and target checks alone, so a caller can refuse before the logger is
 * asked. Every refusal's second line is NotWritten's text plus a reason. A default SaveResult,
 * with status Done and empty texts, means the file was written.
 */
#include "tools/cli/SaveReadout.h"

#include <cerrno>

#include "data/ExportFile.h"
#include "data/SampleTable.h"
#include "data/SaveRules.h"
#include "platform/files/SafeWrite.h"
#include "platform/files/TextFile.h"

namespace cli {

namespace {

// The first half of every second line; callers append either ": " and a reason or a full stop.
std::string NotWritten(const std::string& path) { return "Soubor " + path + " nebyl zapsán"; }

// Why a target cannot be written, for the second line; empty when it can.
std::string ReasonFor(const platform::WriteTarget& target) {
  // Absent and RegularFile give an empty reason, which makes FileFailure fall back to its general
  // advice.
  switch (target.State) {
    case platform::TargetState::Absent:
    case platform::TargetState::RegularFile: return {};
    case platform::TargetState::WriteProtectedFile:
      return "soubor je chráněn proti zápisu a nepřepíše se ani s --force.";
    case platform::TargetState::Folder: return "je to složka; zadejte jméno souboru.";
    case platform::TargetState::NotAFile:
      return "není to obyčejný soubor (roura, zařízení, soket) a nepřepíše se ani s --force.";
    case platform::TargetState::ClosedFolder: return "do složky nemáte právo zapisovat.";
    case platform::TargetState::ForeignLink:
      return "odkaz " + target.Path + " patří uživateli " + target.Owner +
             " a leží ve složce, do které smí zapisovat každý; program ho nenásleduje.";
    case platform::TargetState::ForeignStickyFile:
      return "soubor patří uživateli " + target.Owner +
             " a leží ve složce s bitem sticky, kde ho smí nahradit jen jeho vlastník.";
  }
  // Reached only for a State value outside the cases listed above.
  return {};
}

SaveResult FileFailure(const std::string& path, const platform::IoError& error) {
  // Looked at once more, so that the reason names what stands there now.
  std::string reason;
  // The inspection can throw too. Only a link loop (ELOOP) then gets its own reason; any other
  // error leaves the reason empty.
  try {
    reason = ReasonFor(platform::InspectWriteTarget(path));
  } catch (const platform::IoError& again) {
    if (again.Code() == platform::IoError::FromErrno(ELOOP).Code()) reason = "odkazy na cestě vedou ve smyčce.";
  }
  if (reason.empty()) reason = "zkontrolujte složku, práva a volné místo.";
  // Message carries the I/O error's own text, and Reason the Czech line for the user.
  return {ExitStatus::FileError, error.what(), NotWritten(path) + ": " + reason};
}

}  // namespace

bool NameTaken(const std::string& path) { return platform::NameInUse(path); }

SaveResult ExistingFileRefused(const std::string& path) {
  return {ExitStatus::FileExists, std::string(notices::FileExists),
          NotWritten(path) + ": má-li se přepsat, přidejte --force."};
}

// The taken-name test runs first, so without force an existing file gives FileExists before its
// state is examined. With force only RefuseUnwritableTarget can refuse; the IoError it throws
// becomes a FileError.
std::optional<SaveResult> TargetRefused(const std::string& path, bool force) {
  if (!force && NameTaken(path)) return ExistingFileRefused(path);
  try {
    platform::RefuseUnwritableTarget(platform::InspectWriteTarget(path).State);
  } catch (const platform::IoError& error) {
    return FileFailure(path, error);
  }
  return std::nullopt;
}

SaveResult SaveReadout(const logger::ReadoutRecord& record, const std::string& path, bool force) {
  const data::SavePlan plan = data::PlanSave(record);
  const std::string refusal(data::RefusalText(plan.Refusal));
  switch (plan.Refusal) {
    // An incomplete read-out is reported with the LinkFailed status.
    case data::SaveRefusal::ReadoutIncomplete: return {ExitStatus::LinkFailed, refusal, NotWritten(path) + "."};
    case data::SaveRefusal::NoSensorRecorded:
      return {ExitStatus::NoSensorRecorded, refusal, NotWritten(path) + ": logger nezaznamenal žádný snímač."};
    case data::SaveRefusal::None: break;
  }
  // Checked here as well, so SaveReadout refuses a taken name on its own, even when TargetRefused
  // was not called first.
  if (!force && NameTaken(path)) return ExistingFileRefused(path);
  try {
    // Without force the write uses Keep. If the name becomes taken before the write ends, the
    // write fails, and the catch below turns that into the FileExists refusal instead of a
    // FileError.
    data::WriteExportFile(plan.Table, path, force ? platform::ExistingFile::Replace : platform::ExistingFile::Keep);
  } catch (const platform::IoError& error) {
    // Without --force a name taken during the read-out keeps its file.
    if (!force && NameTaken(path)) return ExistingFileRefused(path);
    return FileFailure(path, error);
  }
  return {};
}

}  // namespace cli
