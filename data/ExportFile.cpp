#include "data/ExportFile.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace data {

namespace {

constexpr int MinutesPerDay = 24 * 60;
constexpr int ReadingWidth = 5;
// Beyond any reading of a sample table; keeps the conversion to an integer defined for any double.
constexpr double MaxTenths = 1e18;
// The longest reading text: sign, 18 whole digits, full stop and tenth (at most 10^18 tenths).
constexpr std::size_t MaxReadingLength = 21;
// Room for the longest line: five integers of up to 11 characters, four readings, the five TABs,
// the two full stops, the colon and the CR.
constexpr std::size_t MaxLineLength = 5 * 11 + 4 * MaxReadingLength + 9;

// Integers as plain decimal text, no leading zeros; to_chars ignores the locale.
char* PutInteger(char* out, int value) { return std::to_chars(out, out + 11, value).ptr; }

// The texts of 0 to 999 right-aligned in three characters and the full stop after them, for the
// whole part of short readings.
constexpr auto PaddedHundreds = [] {
  std::array<std::array<char, 4>, 1000> texts{};
  for (int n = 0; n < 1000; ++n) {
    texts[n] = {n >= 100 ? static_cast<char>('0' + n / 100) : ' ',
                n >= 10 ? static_cast<char>('0' + n / 10 % 10) : ' ', static_cast<char>('0' + n % 10), '.'};
  }
  return texts;
}();

// "H:M" for every minute of the day, the length in the last character.
constexpr auto ClockTexts = [] {
  std::array<std::array<char, 8>, MinutesPerDay> texts{};
  for (int minuteOfDay = 0; minuteOfDay < MinutesPerDay; ++minuteOfDay) {
    std::array<char, 8>& text = texts[minuteOfDay];
    std::size_t length = 0;
    const int hour = minuteOfDay / 60;
    const int minute = minuteOfDay % 60;
    if (hour >= 10) text[length++] = static_cast<char>('0' + hour / 10);
    text[length++] = static_cast<char>('0' + hour % 10);
    text[length++] = ':';
    if (minute >= 10) text[length++] = static_cast<char>('0' + minute / 10);
    text[length++] = static_cast<char>('0' + minute % 10);
    text[7] = static_cast<char>(length);
  }
  return texts;
}();

// The clock text of a minute of the day, 0 to 1439.
char* PutClockText(char* out, int minuteOfDay) {
  const std::array<char, 8>& text = ClockTexts[minuteOfDay];
  std::memcpy(out, text.data(), text.size());
  return out + text[7];
}

// Small integers such as hours and minutes; others go the general way.
char* PutSmallInteger(char* out, int value) {
  if (value < 0 || value > 99) return PutInteger(out, value);
  if (value >= 10) *out++ = static_cast<char>('0' + value / 10);
  *out++ = static_cast<char>('0' + value % 10);
  return out;
}

// Any reading, built digit by digit from whole tenths, so no locale can turn the full stop into a
// comma. std::round rounds a half away from zero. Kept out of line so that the short way below
// stays small enough to be inlined.
[[gnu::noinline]] char* PutAnyReading(char* out, double reading) {
  const double tenths = std::round(reading * 10.0);
  auto magnitude = static_cast<std::uint64_t>(std::fmin(std::fabs(tenths), MaxTenths));
  char digits[MaxReadingLength];
  char* first = std::end(digits);
  *--first = static_cast<char>('0' + magnitude % 10);
  *--first = '.';
  magnitude /= 10;
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (tenths < 0) *--first = '-';
  for (auto length = std::end(digits) - first; length < ReadingWidth; ++length) *out++ = ' ';
  return std::copy(first, std::end(digits), out);
}

// The same text as PutAnyReading. Readings from 0.0 to 9999.9, all that a sample can give, take
// whole tenths by truncation and a table instead of the digit loop and the library's rounding.
char* PutReading(char* out, double reading) {
  // A sensor that is off reads 0.0 in every row.
  if (reading == 0.0) {
    std::memcpy(out, "  0.0", ReadingWidth);
    return out + ReadingWidth;
  }
  const double scaled = reading * 10.0;
  if (!(scaled > -0.5 && scaled < 99999.5)) return PutAnyReading(out, reading);
  // Adding a half and truncating rounds a half away from zero as std::round does: from 0.5 on the
  // sum never rounds up to the next whole number, and below 0.5 the tenths are 0.
  const int tenths = scaled < 0.5 ? 0 : static_cast<int>(scaled + 0.5);
  int whole = tenths / 10;
  if (whole < 1000) {
    std::memcpy(out, PaddedHundreds[whole].data(), 4);
    out[4] = static_cast<char>('0' + tenths % 10);
    return out + ReadingWidth;
  }
  // From 1000.0 on the text is one longer, and the hundreds after the thousands keep their zeros.
  *out++ = static_cast<char>('0' + whole / 1000);
  whole %= 1000;
  *out++ = static_cast<char>('0' + whole / 100);
  *out++ = static_cast<char>('0' + whole / 10 % 10);
  *out++ = static_cast<char>('0' + whole % 10);
  *out++ = '.';
  *out++ = static_cast<char>('0' + tenths % 10);
  return out;
}

char* PutDate(char* out, const logger::CalendarTime& time) {
  out = PutSmallInteger(out, time.Day);
  *out++ = '.';
  out = PutSmallInteger(out, time.Month);
  *out++ = '.';
  return PutInteger(out, time.Year);
}

char* PutClock(char* out, int hour, int minute) {
  out = PutSmallInteger(out, hour);
  *out++ = ':';
  return PutSmallInteger(out, minute);
}

// The four readings, each after a TAB, and the CR that ends the line.
char* PutReadings(char* out, const SampleRow& row) {
  for (double reading : row.Reading) {
    *out++ = '\t';
    out = PutReading(out, reading);
  }
  *out++ = '\r';
  return out;
}

char* PutExportLine(char* out, const SampleRow& row) {
  const logger::CalendarTime time = logger::StampToCalendar(row.Stamp);
  out = PutDate(out, time);
  *out++ = '\t';
  out = PutClock(out, time.Hour, time.Minute);
  return PutReadings(out, row);
}

// Splits a line at its first five TABs into views of it.
void SplitIntoViews(std::string_view line, ExportFieldViews& parts) {
  const char* const text = line.data();
  std::size_t field = 0;
  std::size_t start = 0;
  // The usual line of 16 to 64 characters: every TAB of it in one mask from a few 16-character
  // looks (the last one ending with the line), then the first five taken without a search.
  if (line.size() >= 16 && line.size() <= 64) {
    std::uint64_t tabs = 0;
    for (std::size_t at = 0; at + 16 <= line.size(); at += 16) {
      tabs |= std::uint64_t{platform::StopMask<'\t'>(text + at)} << at;
    }
    const std::size_t last = line.size() - 16;
    tabs |= std::uint64_t{platform::StopMask<'\t'>(text + last)} << last;
    for (; field < ExportFieldTotal - 1 && tabs != 0; ++field, tabs &= tabs - 1) {
      const auto tab = static_cast<std::size_t>(std::countr_zero(tabs));
      parts[field] = std::string_view(text + start, tab - start);
      start = tab + 1;
    }
  } else {
    for (std::size_t at = 0; at < line.size() && field < ExportFieldTotal - 1; ++at) {
      if (text[at] != '\t') continue;
      parts[field++] = std::string_view(text + start, at - start);
      start = at + 1;
    }
  }
  parts[field] = std::string_view(text + start, line.size() - start);
  while (++field < ExportFieldTotal) parts[field] = {};
}

ExportFieldViews SplitIntoViews(std::string_view line) {
  ExportFieldViews parts;
  SplitIntoViews(line, parts);
  return parts;
}

ExportFields OwnedFields(const ExportFieldViews& parts) {
  return ExportFields{{std::string(parts[0]), std::string(parts[1]), std::string(parts[2]),
                       std::string(parts[3]), std::string(parts[4]), std::string(parts[5])}};
}

}  // namespace

std::string FormatReading(double reading) {
  char text[MaxLineLength];
  return {text, PutReading(text, reading)};
}

std::string ExportLine(const SampleRow& row) {
  char line[MaxLineLength];
  return {line, PutExportLine(line, row)};
}

ExportFields SplitExportLine(std::string_view line) {
  // Each of the first five TABs ends a field; fields after the last TAB of a short line stay empty.
  return OwnedFields(SplitIntoViews(line));
}

// ---------------------------------------------------------------------------------------------

void ExportWriter::Create(const std::string& path) { file_.emplace(path); }

void ExportWriter::Create(platform::TextFileWriter file) { file_.emplace(std::move(file)); }

void ExportWriter::WriteHeader() { File().Write(ExportHeaderLine); }

void ExportWriter::WriteRow(const SampleRow& row) {
  File().WriteFormatted(MaxLineLength, [&](char* out) {
    // Stamps before 2001 keep the calendar's own odd clock times and take the general way.
    if (row.Stamp < 0) return PutExportLine(out, row);
    const std::int64_t stamp = row.Stamp;
    if (stamp < dayStart_ || stamp >= dayStart_ + MinutesPerDay) MoveToDayOf(stamp);
    out = PutDateText(out);
    out = PutClockText(out, static_cast<int>(stamp - dayStart_));
    return PutReadings(out, row);
  });
}

void ExportWriter::MoveToDayOf(std::int64_t stamp) {
  // Rows come in time order, mostly several a day: the next day of a month that cannot end before
  // the 29th needs no calendar.
  if (stamp >= dayStart_ + MinutesPerDay && stamp < dayStart_ + 2 * MinutesPerDay && day_.Day < 28) {
    ++day_.Day;
    dayStart_ += MinutesPerDay;
  } else {
    day_ = logger::StampToCalendar(static_cast<logger::MinuteStamp>(stamp));
    dayStart_ = stamp - (day_.Hour * 60 + day_.Minute);
  }
  char* end = PutDate(dateText_.data(), day_);
  *end++ = '\t';
  dateLength_ = static_cast<std::size_t>(end - dateText_.data());
}

char* ExportWriter::PutDateText(char* out) const {
  // A copy of fixed length is a few moves; the room for a line is far longer.
  if (dateLength_ <= ShortDateLength) {
    std::memcpy(out, dateText_.data(), ShortDateLength);
    return out + dateLength_;
  }
  return std::copy_n(dateText_.data(), dateLength_, out);
}

void ExportWriter::Close() {
  File().Close();
  file_.reset();
}

platform::TextFileWriter& ExportWriter::File() {
  if (!file_) throw platform::IoError(platform::IoCode::FileNotOpen);
  return *file_;
}

// ---------------------------------------------------------------------------------------------

void ExportReader::Open(const std::string& path) {
  file_.emplace(path);
  (void)file_->ReadLineView();
}

std::optional<ExportFields> ExportReader::NextFields() {
  ExportFieldViews parts;
  if (!NextFields(parts)) return std::nullopt;
  return OwnedFields(parts);
}

bool ExportReader::NextFields(ExportFields& fields) {
  ExportFieldViews parts;
  if (!NextFields(parts)) return false;
  for (int i = 0; i < ExportFieldTotal; ++i) fields.Field[i].assign(parts[i]);
  return true;
}

bool ExportReader::NextFields(ExportFieldViews& fields) {
  std::string_view line;
  if (!File().NextLineView(line)) return false;
  SplitIntoViews(line, fields);
  return true;
}

void ExportReader::Close() {
  File().Close();
  file_.reset();
}

platform::TextFileReader& ExportReader::File() {
  if (!file_) throw platform::IoError(platform::IoCode::FileNotOpen);
  return *file_;
}

}  // namespace data
