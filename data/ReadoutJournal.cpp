#include "data/ReadoutJournal.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>
#include <utility>

#include "data/ExportFile.h"
#include "data/SaveRules.h"
#include "logger/Encodings.h"
#include "platform/files/TextFile.h"

namespace data {

namespace {

// Entries of the same second and campaign get "_002", "_003", ..., which sort after the first one's
// ".txt" and among themselves in order, by name as by number; beyond this many the journal gives up.
constexpr int MaxEntriesPerName = 100;

std::string Numbered(const std::string& stem, int number) {
  char suffix[8];
  std::snprintf(suffix, sizeof suffix, "_%03d", number);
  return number == 1 ? stem + ".txt" : stem + suffix + ".txt";
}

// The name an entry of that number had before the numbers were padded ("_2"): still taken.
bool NumberTaken(const std::string& stem, int number) {
  return platform::NameInUse(Numbered(stem, number)) ||
         (number > 1 && platform::NameInUse(stem + "_" + std::to_string(number) + ".txt"));
}

std::string Unsaved(const std::string& folder, const std::string& reason) {
  return "Čtení nebylo uloženo do deníku " + folder + ": " + reason + ".";
}

// Why the entry could not be written, in the user's words, with the system's in parentheses.
std::string ProblemText(const std::string& folder, const platform::IoError& error) {
  std::string reason;
  switch (error.Code()) {
    case platform::IoCode::AccessDenied: reason = "do složky nelze zapisovat"; break;
    case platform::IoCode::DiskFull: reason = "disk je plný"; break;
    case platform::IoCode::FileNotFound:
    case platform::IoCode::InvalidFilename: reason = "složku nelze vytvořit"; break;
    default: reason = "zápis selhal"; break;
  }
  return Unsaved(folder, reason + " (" + error.what() + ")");
}

// What stands where a folder on the way to the journal should be; empty for a folder or nothing.
std::string NotAFolder(const std::filesystem::path& folder) {
  for (std::filesystem::path step = folder; !step.empty() && step != step.parent_path(); step = step.parent_path()) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(step, error);
    if (!std::filesystem::exists(status)) continue;
    if (std::filesystem::is_directory(status)) return {};
    const char* what = std::filesystem::is_regular_file(status) ? "soubor"
                       : std::filesystem::is_fifo(status)       ? "roura (FIFO)"
                       : std::filesystem::is_socket(status)     ? "soket"
                                                                : "zařízení";
    return "„" + platform::Utf8Of(step) + "“ není složka, je to " + what;
  }
  return {};
}

// Makes the journal's folder; why not, when it could not.
std::string MakeFolder(const std::string& folder) {
  const std::filesystem::path path = platform::PathOf(folder);
  std::error_code error;
  std::filesystem::create_directories(path, error);
  if (std::filesystem::is_directory(path)) return {};
  if (std::string what = NotAFolder(path); !what.empty()) return Unsaved(folder, what);
  const int number = error ? error.default_error_condition().value() : 0;
  return Unsaved(folder, "složku nelze vytvořit (" + platform::IoErrnoMessage(number, platform::FileStep::Create) + ")");
}

}  // namespace

std::string JournalFolder() {
  const std::string base = platform::UserDataFolder();
  if (base.empty()) return {};
  return platform::Utf8Of(platform::PathOf(base) / "terramigraph" / "cteni");
}

std::string JournalEntryStem(platform::ClockReading taken, logger::MinuteStamp firstMeasurement) {
  const platform::CalendarDate day = platform::DecodeDate(taken.Day);
  const platform::ClockTime time = platform::DecodeTime(taken.TimeOfDay);
  const logger::CalendarTime first = logger::StampToCalendar(firstMeasurement);
  char stem[80];
  std::snprintf(stem, sizeof stem, "%04d-%02d-%02d_%02d%02d%02d_zacatek-%04d-%02d-%02d_%02d%02d", day.Year,
                day.Month, day.Day, time.Hour, time.Minute, time.Second, first.Year, first.Month, first.Day,
                first.Hour, first.Minute);
  return stem;
}

JournalEntry KeepInJournal(const logger::ReadoutRecord& record, platform::ClockReading taken) {
  const SavePlan plan = PlanSave(record);
  if (plan.Refusal != SaveRefusal::None) return {};
  const std::string folder = JournalFolder();
  if (folder.empty()) return {{}, "Čtení nebylo uloženo do deníku: systém neudává složku pro data uživatele."};
  if (std::string problem = MakeFolder(folder); !problem.empty()) return {{}, std::move(problem)};

  const std::string stem = platform::Utf8Of(platform::PathOf(folder) / JournalEntryStem(taken, record.StartStamp()));
  for (int number = 1; number <= MaxEntriesPerName; ++number) {
    if (NumberTaken(stem, number)) continue;
    const std::string path = Numbered(stem, number);
    try {
      WriteExportFile(plan.Table, path, platform::ExistingFile::Keep);
      return {path, {}};
    } catch (const platform::IoError& error) {
      // A name taken while the entry was written keeps its file; the entry takes the next name.
      if (!platform::NameInUse(path)) return {{}, ProblemText(folder, error)};
    }
  }
  return {{}, Unsaved(folder, "deník už má " + std::to_string(MaxEntriesPerName) +
                                  " záznamů téhož čtení z téže sekundy, další nepřijme")};
}

}  // namespace data
