#include "viewer/CsvExport.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string_view>

#include "platform/files/TextFile.h"

namespace viewer {

namespace {

struct CsvStyle {
  char Separator;
  char DecimalMark;
  const char* LineEnd;
  const char* Start;  // what the text begins with
};

CsvStyle StyleOf(CsvForm form) {
  if (form == CsvForm::Excel) return {';', ',', "\r\n", "\xEF\xBB\xBF"};
  return {',', '.', "\n", ""};
}

std::string Quoted(const std::string& text) {
  std::string quoted = "\"";
  for (char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

// A text a spreadsheet would take for a formula (or, after a tab or line end, for another cell).
bool FormulaLike(std::string_view text) {
  return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string_view::npos;
}

// A text field: quoted as spreadsheets expect when it holds the separator, a quote or a line end,
// and never read as a formula: the Excel form marks such a text with a leading apostrophe, the
// standard form quotes it.
std::string TextField(const std::string& text, const CsvStyle& style, CsvForm form) {
  if (FormulaLike(text)) return form == CsvForm::Excel ? TextField("'" + text, style, form) : Quoted(text);
  if (text.find_first_of(std::string{style.Separator, '"', '\r', '\n'}) == std::string::npos) return text;
  return Quoted(text);
}

// ISO 8601 date and time of the file's own clock, with no zone: the standard form with "T", the
// spreadsheet form with a blank, which spreadsheets take as a date and time in every locale.
std::string DateTimeText(MinuteTime time, CsvForm form) {
  const CalendarMinute when = CalendarOf(time);
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d%c%02d:%02d:00", when.Year, when.Month, when.Day,
                form == CsvForm::Excel ? ' ' : 'T', when.Hour, when.Minute);
  return text;
}

// Readings are whole tenths (the file holds one decimal), written back with one decimal.
std::string ReadingText(double reading, const CsvStyle& style) {
  const long long tenths = std::llround(reading * 10.0);
  return std::to_string(tenths / 10) + style.DecimalMark + std::to_string(tenths % 10);
}

}  // namespace

void WriteCsvText(const std::vector<const Campaign*>& campaigns, CsvForm form,
                  const std::function<void(std::string_view)>& write) {
  const CsvStyle style = StyleOf(form);
  const bool nameFiles = campaigns.size() > 1;
  std::string line = style.Start;
  if (nameFiles) line += std::string("Soubor") + style.Separator;
  line += "Datum a čas";
  for (int sensor = 1; sensor <= SensorTotal; ++sensor) line += style.Separator + ("snim" + std::to_string(sensor));
  line += style.LineEnd;
  write(line);

  for (const Campaign* campaign : campaigns) {
    const std::string name = TextField(platform::Utf8Of(platform::PathOf(campaign->Path).filename()), style, form);
    for (std::size_t row = 0; row < campaign->Size(); ++row) {
      line.clear();
      if (nameFiles) line += name + style.Separator;
      line += DateTimeText(campaign->Time[row], form);
      for (int sensor = 0; sensor < SensorTotal; ++sensor) {
        line += style.Separator;
        line += ReadingText(campaign->Reading[sensor][row], style);
      }
      line += style.LineEnd;
      write(line);
    }
  }
}

std::string CsvText(const std::vector<const Campaign*>& campaigns, CsvForm form) {
  std::string text;
  WriteCsvText(campaigns, form, [&text](std::string_view line) { text += line; });
  return text;
}

void WriteCsv(const std::string& path, const std::vector<const Campaign*>& campaigns, CsvForm form) {
  // Replaced whole, never cut: a failed export leaves the old file as it was. Written line by line
  // through the file's buffer, so memory does not grow with the rows.
  platform::TextFileWriter file = platform::TextFileWriter::Replacing(path);
  WriteCsvText(campaigns, form, [&file](std::string_view line) { file.Write(line); });
  file.Close();
}

}  // namespace viewer
