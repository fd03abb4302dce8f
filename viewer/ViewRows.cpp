#include "viewer/ViewRows.h"

#include <algorithm>
#include <filesystem>
#include <numeric>
#include <system_error>

#include "platform/files/TextFile.h"

namespace viewer {

namespace {

constexpr MinuteTime MinutesPerDay = 1440;

// Days since 1970-01-01 of a date of the proleptic Gregorian calendar, and back (the usual
// era-of-400-years arithmetic).
std::int64_t DaysFromCivil(std::int64_t year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  const std::int64_t era = (year >= 0 ? year : year - 399) / 400;
  const std::int64_t yearOfEra = year - era * 400;
  const std::int64_t dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 719468;
}

CalendarMinute CivilFromDays(std::int64_t days) {
  days += 719468;
  const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
  const std::int64_t dayOfEra = days - era * 146097;
  const std::int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  const std::int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  const std::int64_t shiftedMonth = (5 * dayOfYear + 2) / 153;
  CalendarMinute when;
  when.Day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
  when.Month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
  when.Year = static_cast<int>(yearOfEra + era * 400 + (when.Month <= 2 ? 1 : 0));
  return when;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DaysInMonth(int year, int month) {
  static constexpr int Days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeapYear(year) ? 29 : Days[month - 1];
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A run of minDigits to maxDigits decimal digits at the front of text, taken off it.
bool TakeNumber(std::string_view& text, std::size_t minDigits, std::size_t maxDigits, int& value) {
  std::size_t length = 0;
  while (length < text.size() && IsDigit(text[length])) ++length;
  if (length < minDigits || length > maxDigits) return false;
  value = 0;
  for (std::size_t i = 0; i < length; ++i) value = value * 10 + (text[i] - '0');
  text.remove_prefix(length);
  return true;
}

bool TakeChar(std::string_view& text, char c) {
  if (text.empty() || text.front() != c) return false;
  text.remove_prefix(1);
  return true;
}

// "d.m.yyyy": one or two digits for day and month, four for the year.
bool ParseDate(std::string_view text, CalendarMinute& when) {
  if (!TakeNumber(text, 1, 2, when.Day) || !TakeChar(text, '.') || !TakeNumber(text, 1, 2, when.Month) ||
      !TakeChar(text, '.') || !TakeNumber(text, 4, 4, when.Year) || !text.empty()) {
    return false;
  }
  return when.Year >= 1 && when.Month >= 1 && when.Month <= 12 && when.Day >= 1 &&
         when.Day <= DaysInMonth(when.Year, when.Month);
}

// "h:m": one or two digits each.
bool ParseTime(std::string_view text, CalendarMinute& when) {
  if (!TakeNumber(text, 1, 2, when.Hour) || !TakeChar(text, ':') || !TakeNumber(text, 1, 2, when.Minute) ||
      !text.empty()) {
    return false;
  }
  return when.Hour <= 23 && when.Minute <= 59;
}

// Blanks, then digits, a full stop and one digit: the writer's fixed-point text, taken as a whole
// number of tenths. At most 14 digits before the point keep the tenths below 10^15, where a double
// holds every whole number and tenths / 10 times 10 rounds back to them: what is read is what the
// exports write. A longer reading is refused, never rounded.
bool ParseReading(std::string_view text, double& reading) {
  constexpr std::size_t LongestWhole = 14;
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  std::size_t whole = 0;
  while (whole < text.size() && IsDigit(text[whole])) ++whole;
  if (whole == 0 || whole > LongestWhole || text.size() != whole + 2 || text[whole] != '.' || !IsDigit(text[whole + 1])) {
    return false;
  }
  std::int64_t tenths = 0;
  for (char c : text) {
    if (c != '.') tenths = tenths * 10 + (c - '0');
  }
  reading = static_cast<double>(tenths) / 10.0;
  return true;
}

std::string FieldName(int field) {
  switch (field) {
    case 1: return "datum";
    case 2: return "čas";
    default: return "hodnota snímače " + std::to_string(field - 2);
  }
}

std::string LinePrefix(const std::string& path, long long line) {
  return "Soubor „" + path + "“, řádek " + std::to_string(line) + ": ";
}

std::string OpenFailureText(const std::string& path, int code) {
  switch (code) {
    case platform::IoCode::FileNotFound: return "Soubor „" + path + "“ neexistuje.";
    case platform::IoCode::AccessDenied: return "Soubor „" + path + "“ nelze otevřít: přístup odepřen.";
    case platform::IoCode::InvalidFilename: return "„" + path + "“ není platný název souboru.";
    default: return "Soubor „" + path + "“ nelze přečíst (" + platform::IoErrorMessage(code) + ").";
  }
}

// What is wrong with the start of a file for an export file's header; empty when it is the header.
// The header line ends at its CR (an LF after it belongs to the line end), at byte 26 or at the end
// of the file, as the reader's lines do.
std::string HeaderProblem(std::string_view start) {
  const std::string_view header = std::string_view(data::ExportHeaderLine).substr(0, data::ExportHeaderLine.size() - 1);
  const std::string_view line = start.substr(0, start.find_first_of("\r\x1a"));
  if (line == header) return {};
  if (start.starts_with("\xEF\xBB\xBF")) {
    return "soubor je v kódování UTF-8 se značkou BOM; exportní soubor je prostý text ASCII bez ní (uložte ho "
           "v editoru znovu bez BOM).";
  }
  if (start.starts_with("\xFF\xFE") || start.starts_with("\xFE\xFF")) {
    return "soubor je v kódování UTF-16; exportní soubor je prostý text ASCII (uložte ho v editoru znovu jako "
           "ANSI nebo UTF-8 bez BOM).";
  }
  return "toto není exportní soubor loggeru (první řádek má být záhlaví „De-Me-Ro, Ho:Mi, snim1 až snim4“ "
         "oddělené tabulátory, řádky ukončené CR).";
}

// Puts the rows in time order when an edited file has them out of order; equal times keep their order.
void SortByTime(Campaign& campaign) {
  if (std::is_sorted(campaign.Time.begin(), campaign.Time.end())) return;
  std::vector<std::size_t> order(campaign.Size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return campaign.Time[a] < campaign.Time[b]; });
  auto reorder = [&order](auto& values) {
    auto sorted = values;
    for (std::size_t i = 0; i < order.size(); ++i) sorted[i] = values[order[i]];
    values = std::move(sorted);
  };
  reorder(campaign.Time);
  for (auto& column : campaign.Reading) reorder(column);
}

}  // namespace

MinuteTime MinuteTimeOf(const CalendarMinute& when) {
  return DaysFromCivil(when.Year, when.Month, when.Day) * MinutesPerDay + when.Hour * 60 + when.Minute;
}

CalendarMinute CalendarOf(MinuteTime time) {
  const std::int64_t days = (time >= 0 ? time : time - (MinutesPerDay - 1)) / MinutesPerDay;
  const std::int64_t minuteOfDay = time - days * MinutesPerDay;
  CalendarMinute when = CivilFromDays(days);
  when.Hour = static_cast<int>(minuteOfDay / 60);
  when.Minute = static_cast<int>(minuteOfDay % 60);
  return when;
}

RowConversion ConvertRow(const data::ExportFields& fields) {
  RowConversion row;
  const bool allEmpty = std::all_of(fields.Field.begin(), fields.Field.end(),
                                    [](const std::string& text) { return text.empty(); });
  if (allEmpty) {
    row.Fault = RowFault::Empty;
    return row;
  }
  // The reader leaves the missing fields of a line with fewer than five TABs empty.
  const bool tooFew = std::any_of(fields.Field.begin(), fields.Field.end(),
                                  [](const std::string& text) { return text.empty(); });
  if (tooFew) {
    row.Fault = RowFault::TooFewFields;
    return row;
  }
  CalendarMinute when;
  if (!ParseDate(fields.Field[0], when)) {
    row.Fault = RowFault::BadDate;
    row.Field = 1;
    return row;
  }
  if (!ParseTime(fields.Field[1], when)) {
    row.Fault = RowFault::BadTime;
    row.Field = 2;
    return row;
  }
  row.Point.Time = MinuteTimeOf(when);
  for (int sensor = 0; sensor < SensorTotal; ++sensor) {
    if (!ParseReading(fields.Field[2 + sensor], row.Point.Reading[sensor])) {
      row.Fault = RowFault::BadReading;
      row.Field = 3 + sensor;
      return row;
    }
  }
  return row;
}

std::string QuotedField(std::string_view text) {
  constexpr std::size_t Longest = 40;
  std::string quoted;
  for (char c : text.substr(0, Longest)) {
    const auto byte = static_cast<unsigned char>(c);
    quoted += byte < 0x20 || byte >= 0x7F ? '?' : c;
  }
  if (text.size() > Longest) quoted += "…";
  return quoted;
}

std::string RowFaultText(const std::string& path, long long line, const RowConversion& row,
                         const data::ExportFields& fields) {
  const std::string prefix = LinePrefix(path, line);
  switch (row.Fault) {
    case RowFault::None: return {};
    case RowFault::Empty: return prefix + "prázdný řádek místo řádku s daty.";
    case RowFault::TooFewFields:
      return prefix + "řádek nemá šest polí oddělených tabulátorem (datum, čas a čtyři hodnoty).";
    case RowFault::BadDate:
    case RowFault::BadTime:
    case RowFault::BadReading: break;
  }
  const std::string& text = fields.Field[row.Field - 1];
  std::string expected = row.Fault == RowFault::BadDate   ? "den.měsíc.rok, např. 5.3.2004"
                         : row.Fault == RowFault::BadTime ? "hodina:minuta, např. 9:7"
                                                          : "číslo s desetinnou tečkou, např. 12.3";
  return prefix + "chybné pole " + FieldName(row.Field) + " „" + QuotedField(text) + "“ (čeká se " + expected + ").";
}

bool Campaign::AllZero(int sensor) const {
  const std::vector<double>& column = Reading[sensor];
  return std::all_of(column.begin(), column.end(), [](double value) { return value == 0.0; });
}

LoadResult LoadCampaign(const std::string& path) {
  LoadResult result;
  result.Data.Path = path;
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(platform::PathOf(path), error);
  if (error == std::errc::too_many_symbolic_link_levels) {
    result.Error = "Soubor „" + path + "“ nelze otevřít: jeho odkazy vedou ve smyčce.";
    return result;
  }
  if (!std::filesystem::exists(status)) {
    result.Error = OpenFailureText(path, platform::IoCode::FileNotFound);
    return result;
  }
  if (!std::filesystem::is_regular_file(status)) {
    result.Error = "„" + path + "“ není obyčejný soubor (je to složka, roura nebo zařízení).";
    return result;
  }
  try {
    if (const std::string wrong = HeaderProblem(platform::ReadFirstBytes(path, data::ExportHeaderLine.size() + 1)); !wrong.empty()) {
      result.Error = LinePrefix(path, 1) + wrong;
      return result;
    }
    data::ExportReader reader(data::LongestExportLine);
    reader.Open(path);
    long long line = 2;
    while (const std::optional<data::ExportFields> fields = reader.NextFields()) {
      const RowConversion row = ConvertRow(*fields);
      if (!row.Ok()) {
        result.Error = RowFaultText(path, line, row, *fields);
        return result;
      }
      result.Data.Time.push_back(row.Point.Time);
      for (int sensor = 0; sensor < SensorTotal; ++sensor) {
        result.Data.Reading[sensor].push_back(row.Point.Reading[sensor]);
      }
      // A row holds no LF (no field takes one), so editors count its line as one, as the reader does.
      ++line;
    }
    if (reader.StoppedAtLongLine()) {
      result.Error = LinePrefix(path, line) + "řádek je delší než " + std::to_string(data::LongestExportLine) +
                     " znaků; řádek s daty je mnohem kratší (datum, čas a čtyři hodnoty).";
      return result;
    }
    reader.Close();
  } catch (const platform::IoError& failure) {
    result.Error = OpenFailureText(path, failure.Code());
    return result;
  }
  SortByTime(result.Data);
  return result;
}

}  // namespace viewer
