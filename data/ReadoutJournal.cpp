#include "data/ReadoutJournal.h"

#include <cstdio>
#include <filesystem>
#include <system_error>

#include "data/ExportFile.h"
#include "data/SaveRules.h"
#include "logger/Encodings.h"
#include "platform/files/TextFile.h"

namespace data {

namespace {

// Entries of the same second and campaign get "_2", "_3", ..., which sort after the first one's
// ".txt"; beyond this many the journal gives up.
constexpr int MaxEntriesPerName = 100;

std::string Numbered(const std::string& stem, int number) {
  return number == 1 ? stem + ".txt" : stem + "_" + std::to_string(number) + ".txt";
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
  return "Čtení nebylo uloženo do deníku " + folder + ": " + reason + " (" + error.what() + ").";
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

std::optional<std::string> ReadoutTimeOfEntry(std::string_view fileName) {
  // "2026-12-17_103512_zacatek-": fixed positions, digits only where the stem has them.
  constexpr std::string_view Pattern = "dddd-dd-dd_dddddd_zacatek-";
  if (fileName.size() < Pattern.size()) return std::nullopt;
  for (std::size_t i = 0; i < Pattern.size(); ++i) {
    const char c = fileName[i];
    if (Pattern[i] == 'd' ? (c < '0' || c > '9') : c != Pattern[i]) return std::nullopt;
  }
  const auto number = [&](std::size_t at, std::size_t length) {
    return std::stoi(std::string(fileName.substr(at, length)));
  };
  const int year = number(0, 4), month = number(5, 2), day = number(8, 2);
  const int hour = number(11, 2), minute = number(13, 2), second = number(15, 2);
  if (!platform::IsValidDate(year, month, day) || !platform::IsValidTime(hour, minute, second, 0)) return std::nullopt;
  char text[48];
  std::snprintf(text, sizeof text, "%d.%d.%d %d:%02d:%02d", day, month, year, hour, minute, second);
  return text;
}

JournalEntry KeepInJournal(const logger::ReadoutRecord& record, platform::ClockReading taken) {
  const SavePlan plan = PlanSave(record);
  if (plan.Refusal != SaveRefusal::None) return {};
  const std::string folder = JournalFolder();
  if (folder.empty()) return {{}, "Čtení nebylo uloženo do deníku: systém neudává složku pro data uživatele."};
  // A folder that cannot be made is reported by the write into it.
  std::error_code ignored;
  std::filesystem::create_directories(platform::PathOf(folder), ignored);

  const std::string stem = platform::Utf8Of(platform::PathOf(folder) / JournalEntryStem(taken, record.StartStamp()));
  for (int number = 1; number <= MaxEntriesPerName; ++number) {
    const std::string path = Numbered(stem, number);
    if (platform::NameInUse(path)) continue;
    try {
      WriteExportFile(plan.Table, path, platform::ExistingFile::Keep);
      return {path, {}};
    } catch (const platform::IoError& error) {
      // A name taken while the entry was written keeps its file; the entry takes the next name.
      if (!platform::NameInUse(path)) return {{}, ProblemText(folder, error)};
    }
  }
  return {{}, ProblemText(folder, platform::IoError(platform::IoCode::AccessDenied))};
}

}  // namespace data
