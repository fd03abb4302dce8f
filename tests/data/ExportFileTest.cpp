/*
 * Writes tab-separated export files and reads them back. A logger record is decoded by
 * DecodeSampleTable, written by WriteExportFile and compared byte for byte. ExportReader then
 * reads the file back into six-field ExportFields. WriteTable and ReadAllFields wrap the writer
 * and the reader for one file in a ScratchFolder. The cases cover number and calendar formatting,
 * overwriting, a decimal-comma locale, the reader's line and TAB rules, and seeded random inputs
 * whose output must match the text files in the fixtures folder.
 */
#include <gtest/gtest.h>

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <locale>
#include <random>
#include <string>
#include <vector>

#include "tests/support/DataFixtures.h"
#include "data/ExportFile.h"
#include "data/SampleTable.h"

namespace data {
namespace {

using testsupport::FileBytes;
using testsupport::MakeRecord;
using testsupport::PutFileBytes;
using testsupport::ScratchFolder;

// An 8-character name, a 5-character one and four more of 5, joined by five TABs and closed by CR
// alone, make the 39 bytes checked below.
const std::string Header = "De-Me-Ro\tHo:Mi\tsnim1\tsnim2\tsnim3\tsnim4\r";

// Replace mode lets one path be written again and again across cases.
void WriteTable(const std::string& path, const std::vector<SampleRow>& rows) {
  WriteExportFile(SampleTable{{}, rows}, path, platform::ExistingFile::Replace);
}

// Reads until NextFields returns nothing; the file's first line never shows up among the fields.
std::vector<ExportFields> ReadAllFields(const std::string& path) {
  ExportReader reader;
  reader.Open(path);
  std::vector<ExportFields> all;
  while (auto fields = reader.NextFields()) all.push_back(*fields);
  reader.Close();
  return all;
}

ExportFields Fields(std::string f1, std::string f2, std::string f3, std::string f4, std::string f5,
                    std::string f6) {
  return ExportFields{{std::move(f1), std::move(f2), std::move(f3), std::move(f4), std::move(f5),
                       std::move(f6)}};
}

// The two worked examples, from the record to the exact bytes of the file and back to fields.
struct WorkedExample {
  const char* name;
  logger::ReadoutRecord record;
  std::string bytes;
  std::vector<ExportFields> fields;
};

// Each expected file shows readings in five-character form and every line closed by a bare CR, and
// each expected field list is exactly the file's rows split at their TABs.
std::vector<WorkedExample> WorkedExamples() {
  return {
      {"fine",
       MakeRecord(11, 1669507, 300, 7,
                  {0x00, 0x7B, 0x03, 0xE8, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x2C, 0x19, 0x99, 0x12, 0x34}),
       Header + "5.3.2004\t9:7\t 12.3\t100.0\t  0.0\t6553.5\r" +
           "5.3.2004\t14:7\t  0.0\t 30.0\t  0.0\t655.3\r",
       {Fields("5.3.2004", "9:7", " 12.3", "100.0", "  0.0", "6553.5"),
        Fields("5.3.2004", "14:7", "  0.0", " 30.0", "  0.0", "655.3")}},
      {"coarse",
       MakeRecord(28, 5, 1435, 5, {0x0A, 0x14, 0xFF, 0x00, 0x7F}),
       Header + "1.1.2001\t0:5\t  0.0\t  0.0\t  2.0\t  4.0\r" +
           "2.1.2001\t0:0\t  0.0\t  0.0\t 51.0\t  0.0\r",
       {Fields("1.1.2001", "0:5", "  0.0", "  0.0", "  2.0", "  4.0"),
        Fields("2.1.2001", "0:0", "  0.0", "  0.0", " 51.0", "  0.0")}},
  };
}

TEST(ExportFile, WorkedExamplesGiveTheExactBytesAndReadBackAsTheirFields) {
  ScratchFolder folder;
  for (const WorkedExample& example : WorkedExamples()) {
    SCOPED_TRACE(example.name);
    const std::string path = folder.File(std::string(example.name) + ".txt");
    WriteTable(path, DecodeSampleTable(example.record).Rows);
    EXPECT_EQ(FileBytes(path), example.bytes);
    EXPECT_EQ(ReadAllFields(path), example.fields);
  }
}

TEST(ExportFile, ReadingsHaveOneDecimalRightAlignedInFiveCharactersAndLongerOnesStayWhole) {
  // 0.25 and -0.25 are exact in binary, so expecting "  0.3" and " -0.3" requires halfway values
  // to go away from zero; 0.05 is stored slightly above one twentieth, so it gives 0.1.
  const std::vector<std::pair<double, std::string>> cases = {
      {0.0, "  0.0"},    {0.2, "  0.2"},     {12.4, " 12.4"},    {51.0, " 51.0"},
      {100.0, "100.0"},  {1000.0, "1000.0"}, {6553.5, "6553.5"}, {0.25, "  0.3"},
      {0.05, "  0.1"},   {0.04, "  0.0"},    {-0.25, " -0.3"},
      {-1e17, "-100000000000000000.0"},  // the widest text the writer makes room for
  };
  for (const auto& [reading, text] : cases) EXPECT_EQ(FormatReading(reading), text) << reading;
}

TEST(ExportFile, DateAndTimeHaveNoLeadingZeros) {
  // 1669507 is 1159 days and 547 minutes after stamp 0. The 1159 days pass 1095 days of three
  // years, then 31 of January and 29 of February 2004, leaving 4: 5 March. The 547 minutes are
  // 9:07, written 9:7.
  const std::vector<std::pair<logger::MinuteStamp, std::string>> cases = {
      {0, "1.1.2001\t0:0"},
      {5, "1.1.2001\t0:5"},
      {1439, "1.1.2001\t23:59"},
      {1669507, "5.3.2004\t9:7"},
      {16777215, "24.11.2032\t20:15"},
  };
  for (const auto& [stamp, dateTime] : cases) {
    EXPECT_EQ(ExportLine(SampleRow{stamp, {}}), dateTime + "\t  0.0\t  0.0\t  0.0\t  0.0\r") << stamp;
  }
}

TEST(ExportFile, WriterGivesEveryRowTheDateAndTimeOfItsOwnStamp) {
  // The writer keeps the date of the day it is in; runs across month ends, a leap day, a year end,
  // a step of exactly one day and steps back in time must still give each row its own calendar.
  std::vector<SampleRow> rows;
  // Steps of 997 minutes, not a whole day, land at ever-changing times; the 636 rows from 40 days
  // before 5.3.2004 to 400 days after cross the leap day and a year end.
  for (logger::MinuteStamp stamp = 1669507 - 40 * 1440; stamp < 1669507 + 400 * 1440; stamp += 997) {
    rows.push_back(SampleRow{stamp, {12.5, 0.0, 1000.0, 0.04}});
  }
  // 1439 to 1440 crosses the first midnight, 1440 to 2880 is exactly one day, 2879 and 0 step
  // back, 16777215 jumps to the far end, and days 58 and 59 are 28 February and 1 March 2001.
  for (logger::MinuteStamp stamp : {1439, 1440, 2880, 4319, 4320, 2879, 0, 16777215, 1440 * 58, 1440 * 59}) {
    rows.push_back(SampleRow{stamp, {}});
  }
  std::string expected = Header;
  // The expectation comes from ExportLine, which sees each row on its own, so any date the writer
  // wrongly carries over from the row before shows up as a difference.
  for (const SampleRow& row : rows) expected += ExportLine(row);

  ScratchFolder folder;
  const std::string path = folder.File("days.txt");
  WriteTable(path, rows);
  EXPECT_EQ(FileBytes(path), expected);
}

TEST(ExportFile, TableWithoutRowsGivesTheHeaderAloneAndNoFields) {
  ScratchFolder folder;
  const std::string path = folder.File("empty.txt");
  WriteTable(path, {});
  EXPECT_EQ(FileBytes(path), Header);
  EXPECT_EQ(Header.size(), 39u);
  EXPECT_TRUE(ReadAllFields(path).empty());
}

TEST(ExportFile, WritingOverALongerFileLeavesNoTraceOfIt) {
  ScratchFolder folder;
  const std::string path = folder.File("old.txt");
  // The old file is 5001 bytes, far longer than the new one, so the write must cut it off rather
  // than overwrite only its start.
  PutFileBytes(path, std::string(5000, 'x') + "\n");
  WriteTable(path, {SampleRow{5, {1.0, 2.0, 3.0, 4.0}}});
  EXPECT_EQ(FileBytes(path), Header + "1.1.2001\t0:5\t  1.0\t  2.0\t  3.0\t  4.0\r");
}

// Restores the C and C++ global locales when the test ends.
class LocaleGuard {
 public:
  // setlocale with a null name only queries, and its result is copied at once because a later
  // setlocale call may overwrite it; the default std::locale is a copy of the current global one.
  LocaleGuard() : cLocale_(std::setlocale(LC_ALL, nullptr)), cppLocale_() {}
  ~LocaleGuard() {
    std::setlocale(LC_ALL, cLocale_.c_str());
    std::locale::global(cppLocale_);
  }
  LocaleGuard(const LocaleGuard&) = delete;
  LocaleGuard& operator=(const LocaleGuard&) = delete;

 private:
  std::string cLocale_;
  std::locale cppLocale_;
};

TEST(ExportFile, WriterUsesAFullStopUnderALocaleWithADecimalComma) {
  LocaleGuard guard;
#ifdef _WIN32
  // The C++ library on Windows knows the C locale only; the C library's Czech one has the comma.
  ASSERT_NE(std::setlocale(LC_ALL, "Czech_Czechia.1250"), nullptr);
#else
  ASSERT_NE(std::setlocale(LC_ALL, "cs_CZ.UTF-8"), nullptr) << "scripts/install-deps.sh generates cs_CZ.UTF-8";
  std::locale::global(std::locale("cs_CZ.UTF-8"));
#endif
  char probe[16];
  // The probe proves the C library really formats with a comma, so matching bytes below show the
  // writer puts a full stop there regardless.
  std::snprintf(probe, sizeof probe, "%.1f", 12.5);
  ASSERT_STREQ(probe, "12,5") << "the locale must really use a decimal comma";

  ScratchFolder folder;
  const std::string path = folder.File("cs.txt");
  WriteTable(path, DecodeSampleTable(WorkedExamples()[0].record).Rows);
  EXPECT_EQ(FileBytes(path), WorkedExamples()[0].bytes);
}

TEST(ExportFile, ReaderFollowsTheLineRules) {
  const std::string longField(platform::FileBufferSize + 5000, 'x');  // longer than any read buffer
  const std::string fullBufferHeader(platform::FileBufferSize - 1, 'h');  // CR and LF in different fills
  const std::string wide(55, 'w');  // with "a\tb\tc\td\t" before and a TAB after: 64 characters
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<ExportFields> fields;
  };
  // Each case's bytes form the whole file, header line included, and that first line is dropped by
  // the reader whatever it holds.
  const std::vector<Case> cases = {
      {"CR LF line ends read like CR alone",
       "H\r\n1.1.2001\t0:5\t  0.0\t 30.0\t  0.0\t6553.5\r\n",
       {Fields("1.1.2001", "0:5", "  0.0", " 30.0", "  0.0", "6553.5")}},
      {"an LF not right after a CR is text", "H\r\n\na\r", {Fields("\na", "", "", "", "", "")}},
      {"LF alone is no line end", "H\ra\nb\nc", {Fields("a\nb\nc", "", "", "", "", "")}},
      {"byte 26 ends the text", "H\ra\tb\x1A" "c\rd\r", {Fields("a", "b", "", "", "", "")}},
      {"byte 26 at the start of a line", "H\ra\r\x1A" "b\r", {Fields("a", "", "", "", "", "")}},
      {"last line without CR", "H\ra\tb\tc\td\te\tf", {Fields("a", "b", "c", "d", "e", "f")}},
      {"field 6 keeps further TABs", "H\r1\t2\t3\t4\t5\t6\t7\t\r", {Fields("1", "2", "3", "4", "5", "6\t7\t")}},
      {"fields are not trimmed", "H\r a \t\t  \t\t\t x\r", {Fields(" a ", "", "  ", "", "", " x")}},
      {"an empty line gives empty fields", "H\r\rz\r",
       {Fields("", "", "", "", "", ""), Fields("z", "", "", "", "", "")}},
      {"a line has no length limit", "H\r" + longField + "\t2\r", {Fields(longField, "2", "", "", "", "")}},
      {"LF after CR at a buffer boundary", fullBufferHeader + "\r\na\r", {Fields("a", "", "", "", "", "")}},
      {"a line of 16 to 64 characters with fewer TABs", "H\r1.1.2001\t0:5\t  0.0 and more\r",
       {Fields("1.1.2001", "0:5", "  0.0 and more", "", "", "")}},
      {"a line of 16 to 64 characters with more TABs", "H\r1.1.2001\t0:5\t1\t2\t3\t4\t5\t6\r",
       {Fields("1.1.2001", "0:5", "1", "2", "3", "4\t5\t6")}},
      {"the fifth TAB as the last character of 64 and of 65",
       "H\ra\tb\tc\td\t" + wide + "\t\ra\tb\tc\td\t" + wide + "w\t\r",
       {Fields("a", "b", "c", "d", wide, ""), Fields("a", "b", "c", "d", wide + "w", "")}},
      {"the first line is passed over whatever it holds", "a\tb\tc\td\te\tf\r", {}},
      {"empty file", "", {}},
      {"header without CR", "De-Me-Ro", {}},
  };
  ScratchFolder folder;
  const std::string path = folder.File("in.txt");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // PutFileBytes replaces the previous case's file, so each case is read on its own.
    PutFileBytes(path, c.bytes);
    EXPECT_EQ(ReadAllFields(path), c.fields);
  }
}

TEST(ExportFile, SplittingAShortLineNeverLooksPastItsEnd) {
  const std::string backing = "a\tb|c\td";
  // The view ends after "a\tb" while the backing string goes on with "|c\td"; a splitter searching
  // beyond the view would find that TAB and give "b|c" and "d" instead of empty fields.
  EXPECT_EQ(SplitExportLine(std::string_view(backing).substr(0, 3)), Fields("a", "b", "", "", "", ""));
}

// Seeded random inputs whose results were recorded in tests/data/fixtures by an earlier, separately
// written writer and reader; the two must keep agreeing byte for byte. Only the raw numbers of
// mt19937 are used, which every standard library gives alike.
logger::ReadoutRecord RandomRecord(std::uint32_t seed) {
  std::mt19937 random(seed);
  // The casts keep low bits only: the mode is one byte, the start stays within 24 bits, and the
  // block has 0 to 399 bytes.
  const auto mode = static_cast<std::uint8_t>(random());
  const auto start = static_cast<logger::MinuteStamp>(random() % 16777216);
  const auto interval = static_cast<std::uint16_t>(random());
  const auto count = static_cast<std::uint16_t>(random() % 400);
  std::vector<std::uint8_t> block(count);
  for (std::uint8_t& b : block) b = static_cast<std::uint8_t>(random());
  return MakeRecord(mode, start, interval, count, block);
}

// Mostly field text, with TABs, CRs, LFs and now and then a byte 26 among it.
std::string RandomFileBytes(std::uint32_t seed) {
  std::mt19937 random(seed);
  const std::string alphabet = "a1. \t\t\t\r\r\n";
  // The length is 0 to 2999 bytes, so empty files occur too.
  std::string bytes(random() % 3000, ' ');
  // A second number is drawn only when the first misses the 1-in-4000 chance of byte 26; the
  // ten-character alphabet holds three TABs and two CRs, so those come up more often than letters.
  for (char& c : bytes) c = random() % 4000 == 0 ? '\x1A' : alphabet[random() % alphabet.size()];
  return bytes;
}

// One line per fields, the six joined by '|', with '\' '|' TAB CR LF and byte 26 escaped.
std::string FieldsText(const std::vector<ExportFields>& all) {
  // Escaping keeps each set of fields on one line, with '|' free to separate the fields
  // unambiguously.
  std::string text;
  for (const ExportFields& fields : all) {
    for (std::size_t i = 0; i < fields.Field.size(); ++i) {
      if (i > 0) text += '|';
      for (char c : fields.Field[i]) {
        switch (c) {
          case '\\': text += "\\\\"; break;
          case '|': text += "\\|"; break;
          case '\t': text += "\\t"; break;
          case '\r': text += "\\r"; break;
          case '\n': text += "\\n"; break;
          case '\x1A': text += "\\z"; break;
          default: text += c;
        }
      }
    }
    text += '\n';
  }
  return text;
}

// The fixtures hold results for seeds 1 to 12 exactly, so changing this count changes the compared
// text.
constexpr std::uint32_t RandomSeeds = 12;

TEST(ExportFile, RandomRecordsGiveTheRecordedFilesAndRandomFilesTheRecordedFields) {
  ScratchFolder folder;
  const std::string path = folder.File("random.txt");
  std::string files;
  std::string fields;
  // Record output is joined as written; read-back fields go under a "# seed n" line, both in seed
  // order.
  for (std::uint32_t seed = 1; seed <= RandomSeeds; ++seed) {
    WriteTable(path, DecodeSampleTable(RandomRecord(seed)).Rows);
    files += FileBytes(path);
    // The same path is then overwritten with random bytes so the reader is checked on input the
    // writer would never make.
    PutFileBytes(path, RandomFileBytes(seed));
    fields += "# seed " + std::to_string(seed) + "\n" + FieldsText(ReadAllFields(path));
  }
  EXPECT_EQ(files, FileBytes(TERRGR_DATA_FIXTURES "/random-records.txt"));
  EXPECT_EQ(fields, FileBytes(TERRGR_DATA_FIXTURES "/random-fields.txt"));
}

}  // namespace
}  // namespace data
