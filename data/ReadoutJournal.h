#pragma once
// The read-out journal: every completed read-out is kept as the export file a save would write, in a
// folder of the user's own data, before anything is shown or asked. An entry is never replaced and the
// program never deletes one; a journal that cannot be written never stops the read-out.

#include <optional>
#include <string>
#include <string_view>

#include "logger/Readout.h"
#include "platform/clock/DateTime.h"

namespace data {

// <user data folder>/terramigraph/cteni; empty when the system names no folder for the user's data.
[[nodiscard]] std::string JournalFolder();

// An entry's name without its ending: the read-out's local time and the campaign's first measurement,
// so that names sort by time: "2026-12-17_103512_zacatek-2026-12-01_0800".
[[nodiscard]] std::string JournalEntryStem(platform::ClockReading taken, logger::MinuteStamp firstMeasurement);

// The read-out time that an entry's file name carries, "17.12.2026 10:35:12"; nothing for a name not
// made by JournalEntryStem.
[[nodiscard]] std::optional<std::string> ReadoutTimeOfEntry(std::string_view fileName);

struct JournalEntry {
  std::string Path;     // the entry written; empty when none was
  std::string Problem;  // why no entry could be written, one Czech sentence; empty otherwise
};

// Keeps a completed read-out taken at that time. A read-out that did not complete or recorded no
// sensor has nothing to keep: no entry and no problem.
[[nodiscard]] JournalEntry KeepInJournal(const logger::ReadoutRecord& record, platform::ClockReading taken);

}  // namespace data
