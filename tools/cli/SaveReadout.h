#pragma once
// The save window's rules for the command line: decode before any file is touched, write nothing for
// an incomplete read-out or one without a recorded sensor, and refuse an existing file unless told
// to replace it. The file's bytes are those the save window writes for the same record.

#include <optional>
#include <string>
#include <string_view>

#include "logger/Readout.h"
#include "tools/cli/ExitStatus.h"

namespace cli {

namespace notices {
inline constexpr std::string_view FileExists = "SOUBOR JIŽ EXISTUJE";
}  // namespace notices

struct SaveResult {
  ExitStatus Status = ExitStatus::Done;
  std::string Message;  // the window's text, or the I/O error's
  std::string Reason;   // a second line: why, and what to do
};

// Whether anything (a file, a folder) already has that name.
[[nodiscard]] bool NameTaken(const std::string& path);
// The refusal of a name that is taken while --force was not given.
[[nodiscard]] SaveResult ExistingFileRefused(const std::string& path);

// The refusal of a target before the logger is asked: a taken name without force, or a target that
// is never written (a folder, a FIFO, a device, a write-protected file); nothing when it may be written.
[[nodiscard]] std::optional<SaveResult> TargetRefused(const std::string& path, bool force);

// Writes the export file of a completed read-out. The file appears whole or not at all: the rows go
// to a file beside it first, which then takes the name; a symbolic link is written through.
[[nodiscard]] SaveResult SaveReadout(const logger::ReadoutRecord& record, const std::string& path, bool force);

}  // namespace cli
