// Rows of an export file turned into timed points, and the messages for lines that are not rows.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/DataFixtures.h"
#include "viewer/CsvExport.h"
#include "viewer/ViewRows.h"

namespace {

using viewer::CalendarMinute;
using viewer::MinuteTimeOf;
using viewer::RowFault;

// Builds a six-field row whose four readings default to "  0.0", so that a case need only spell
// out the date, the time and any reading under test.
data::ExportFields Fields(std::string date, std::string time, std::string s1 = "  0.0", std::string s2 = "  0.0",
                          std::string s3 = "  0.0", std::string s4 = "  0.0") {
  return {{std::move(date), std::move(time), std::move(s1), std::move(s2), std::move(s3), std::move(s4)}};
}

// Converts a date and time through ConvertRow and returns only the minute count; a refused row is
// reported as a non-fatal failure naming its date and time, and its Point.Time is still returned.
viewer::MinuteTime TimeOf(const std::string& date, const std::string& time) {
  const viewer::RowConversion row = viewer::ConvertRow(Fields(date, time));
  EXPECT_TRUE(row.Ok()) << date << ' ' << time;
  return row.Point.Time;
}

TEST(ViewRows, MinuteCountStartsAtTheEpochAndKnowsTheCalendar) {
  // Midnight at the start of 1970-01-01 is minute 0, so every other time is a count of whole
  // minutes from that instant.
  EXPECT_EQ(TimeOf("1.1.1970", "0:0"), 0);
  // 2001-01-01 is day 11323 after 1970-01-01.
  EXPECT_EQ(TimeOf("1.1.2001", "0:5"), 11323LL * 1440 + 5);
  // CalendarOf is the inverse of the conversion, so 11323 × 1440 + 5 = 16305125 must come back as
  // 2001-01-01 00:05.
  EXPECT_EQ(viewer::CalendarOf(11323LL * 1440 + 5), (CalendarMinute{2001, 1, 1, 0, 5}));
  // A negative count goes back before 1970: minute −1 is the last minute of 1969-12-31, so the day
  // must be found by flooring, not by truncating toward zero.
  EXPECT_EQ(viewer::CalendarOf(-1), (CalendarMinute{1969, 12, 31, 23, 59}));
}

// Consecutive rows across day, month and year ends lie exactly as many minutes apart as the clock says.
TEST(ViewRows, RowsAcrossMidnightMonthAndYearEndsAreMinutesApart) {
  // Each case gives two rows and the exact number of minutes that the second lies after the first.
  struct Case {
    const char* date1;
    const char* time1;
    const char* date2;
    const char* time2;
    viewer::MinuteTime minutes;
  };
  const Case cases[] = {
      {"5.3.2004", "23:59", "6.3.2004", "0:0", 1},       // midnight
      {"31.1.2004", "23:45", "1.2.2004", "0:0", 15},     // month end
      {"29.2.2004", "23:30", "1.3.2004", "0:0", 30},     // leap day
      {"28.2.2003", "23:59", "1.3.2003", "0:0", 1},      // no leap day
      {"28.2.2000", "12:0", "1.3.2000", "12:0", 2880},   // 2000 is a leap year
      {"31.12.2025", "23:59", "1.1.2026", "0:0", 1},     // year end
      {"5.3.2004", "9:7", "5.3.2004", "14:7", 300},      // the worked example's interval
      {"05.03.2004", "09:07", "5.3.2004", "9:7", 0},     // leading zeros read the same
  };
  // Compares differences, not absolute counts, so each case checks only the calendar step between
  // its two rows.
  for (const Case& c : cases) {
    EXPECT_EQ(TimeOf(c.date2, c.time2) - TimeOf(c.date1, c.time1), c.minutes) << c.date1 << ' ' << c.time1;
  }
}

TEST(ViewRows, ReadingsOfBothResolutionsAreExactTenths) {
  // Coarse readings come in 0.2 steps up to 51.0, fine ones in 0.1 steps up to 6553.5.
  const viewer::RowConversion row = viewer::ConvertRow(Fields("1.1.2001", "0:0", "  0.2", " 51.0", "6553.5", "1000.0"));
  ASSERT_TRUE(row.Ok());
  // EXPECT_EQ on doubles holds only when each parsed reading is the very double that the matching
  // decimal literal gives, not one that is merely close to it.
  EXPECT_EQ(row.Point.Reading, (std::array<double, 4>{0.2, 51.0, 6553.5, 1000.0}));
  EXPECT_EQ(viewer::ConvertRow(Fields("1.1.2001", "0:0", "12.3", "100.0", "0.0", " 30.0")).Point.Reading,
            (std::array<double, 4>{12.3, 100.0, 0.0, 30.0}));
}

// Each case gives a reading text, whether ConvertRow accepts it, and, when it does, the text the
// standard CSV must write for it; for example, "00000000000001.0" loses its leading zeros and is
// written as "1.0".
TEST(ViewRows, ReadingsUpToFourteenDigitsAreExactTenthsThroughTheCsvAndLongerOnesAreRefused) {
  struct Case {
    std::string Text;
    bool Read;
    std::string Csv;  // the standard CSV's text of the reading
  };
  // Readings with up to fourteen digits before the point are accepted; 999999999999999.9, with
  // fifteen, and every longer one is refused as BadReading.
  const Case cases[] = {
      {"6553.5", true, "6553.5"},
      {"99999999999999.9", true, "99999999999999.9"},
      {"12345678901234.7", true, "12345678901234.7"},
      {"00000000000001.0", true, "1.0"},
      {"999999999999999.9", false, ""},
      {"9007199254740993.0", false, ""},
      {"123456789012345678901234567890.1", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    // The reading under test goes into sensor 1; the other three keep the default "  0.0".
    const viewer::RowConversion row = viewer::ConvertRow(Fields("1.1.2001", "0:0", c.Text));
    ASSERT_EQ(row.Ok(), c.Read);
    if (!c.Read) {
      EXPECT_EQ(row.Fault, RowFault::BadReading);
      continue;
    }
    // A one-row campaign built by hand, with one time and one value for each of the SensorTotal
    // sensors, so that the CSV writer sees the converted values and nothing else.
    viewer::Campaign campaign;
    campaign.Time.push_back(row.Point.Time);
    for (int sensor = 0; sensor < viewer::SensorTotal; ++sensor) campaign.Reading[sensor].push_back(row.Point.Reading[sensor]);
    const std::string csv = viewer::CsvText({&campaign}, viewer::CsvForm::Standard);
    // 1.1.2001 0:0 is written with the time part T00:00:00, and the three untouched sensors are
    // each written as 0.0 before the line end.
    EXPECT_NE(csv.find("T00:00:00," + c.Csv + ",0.0,0.0,0.0\n"), std::string::npos) << csv;
  }
}

TEST(ViewRows, LinesThatAreNotRowsAreRefusedNamingTheField) {
  struct Case {
    data::ExportFields fields;
    RowFault fault;
    int field;
  };
  // Field 0 marks a fault of the whole line, 1 the date, 2 the time and 3 to 6 the four readings.
  // An empty field between filled ones still counts as TooFewFields. Readings may have leading
  // blanks but no trailing ones, whereas a date or time with any blank is refused. A reading needs
  // exactly one digit after the point and at least one before it.
  const Case cases[] = {
      {Fields("", "", "", "", "", ""), RowFault::Empty, 0},
      {Fields("5.3.2004", "9:7", " 12.3", "", "", ""), RowFault::TooFewFields, 0},
      {Fields("5.3.2004", "9:7", " 12.3", "  0.0", "", "  0.0"), RowFault::TooFewFields, 0},
      {Fields("32.1.2004", "9:7"), RowFault::BadDate, 1},
      {Fields("31.4.2004", "9:7"), RowFault::BadDate, 1},
      {Fields("29.2.2003", "9:7"), RowFault::BadDate, 1},
      {Fields("5.13.2004", "9:7"), RowFault::BadDate, 1},
      {Fields("0.3.2004", "9:7"), RowFault::BadDate, 1},
      {Fields("5.3.04", "9:7"), RowFault::BadDate, 1},
      {Fields("2004-03-05", "9:7"), RowFault::BadDate, 1},
      {Fields(" 5.3.2004", "9:7"), RowFault::BadDate, 1},
      {Fields("5.3.2004", "24:0"), RowFault::BadTime, 2},
      {Fields("5.3.2004", "9:60"), RowFault::BadTime, 2},
      {Fields("5.3.2004", "9:7:00"), RowFault::BadTime, 2},
      {Fields("5.3.2004", "9:7 "), RowFault::BadTime, 2},
      {Fields("5.3.2004", "9:7", " 12,3"), RowFault::BadReading, 3},
      {Fields("5.3.2004", "9:7", "  0.0", "12"), RowFault::BadReading, 4},
      {Fields("5.3.2004", "9:7", "  0.0", "  0.0", "12.34"), RowFault::BadReading, 5},
      {Fields("5.3.2004", "9:7", "  0.0", "  0.0", " -1.0"), RowFault::BadReading, 5},
      {Fields("5.3.2004", "9:7", "  0.0", "  0.0", "  0.0", " 12.3 "), RowFault::BadReading, 6},
      {Fields("5.3.2004", "9:7", "  0.0", "  0.0", "  0.0", "1.0\t2.0"), RowFault::BadReading, 6},
      {Fields("5.3.2004", "9:7", "  0.0", "  0.0", "  0.0", ".5"), RowFault::BadReading, 6},
  };
  for (const Case& c : cases) {
    const viewer::RowConversion row = viewer::ConvertRow(c.fields);
    // Both the fault kind and the field number are checked, so a row refused for the wrong field
    // also fails.
    EXPECT_EQ(row.Fault, c.fault) << c.fields.Field[0] << ' ' << c.fields.Field[1];
    EXPECT_EQ(row.Field, c.field) << c.fields.Field[0] << ' ' << c.fields.Field[1];
  }
}

class LoadCampaignTest : public ::testing::Test {
 protected:
  // Writes the bytes in binary mode so that no line end is translated; each case depends on
  // exactly which CR and LF bytes the file holds.
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = scratch_.File(name);
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  testsupport::ScratchFolder scratch_;
};

const std::string Header = "De-Me-Ro\tHo:Mi\tsnim1\tsnim2\tsnim3\tsnim4\r";

TEST_F(LoadCampaignTest, ReadsEveryRowOfTheProgramsOwnFile) {
  const std::string path = Write("a.txt", Header +
                                              "5.3.2004\t9:7\t 12.3\t100.0\t  0.0\t6553.5\r"
                                              "5.3.2004\t14:7\t  0.0\t 30.0\t  0.0\t655.3\r");
  const viewer::LoadResult loaded = viewer::LoadCampaign(path);
  ASSERT_TRUE(loaded.Ok()) << loaded.Error;
  // Two data rows; the header is not counted among them.
  ASSERT_EQ(loaded.Data.Size(), 2u);
  // 9:07 to 14:07 is 300 minutes.
  EXPECT_EQ(loaded.Data.Time[1] - loaded.Data.Time[0], 300);
  EXPECT_EQ(loaded.Data.Reading[3], (std::vector<double>{6553.5, 655.3}));
  // AllZero takes a zero-based sensor index: index 1 held 100.0 and 30.0, while index 2 held only
  // 0.0.
  EXPECT_FALSE(loaded.Data.AllZero(1));
  EXPECT_TRUE(loaded.Data.AllZero(2));
}

// The message names the file and the line as an editor numbers it, the header being line 1.
TEST_F(LoadCampaignTest, AFaultNamesTheFileAndTheLineAsAnEditorCountsIt) {
  const std::string good = "5.3.2004\t9:7\t 12.3\t100.0\t  0.0\t6553.5";
  struct Case {
    const char* name;
    std::string bytes;
    const char* expected;
  };
  const Case cases[] = {
      {"cr.txt", Header + good + "\r" + good + "\r5.3.2004\t25:0\t 1.0\t 1.0\t 1.0\t 1.0\r",
       "„{}“, řádek 4: chybné pole čas „25:0“"},
      {"crlf.txt", "De-Me-Ro\tHo:Mi\tsnim1\tsnim2\tsnim3\tsnim4\r\n" + good + "\r\n" + "x\r\n",
       "„{}“, řádek 3: řádek nemá šest polí"},
      // A lone LF is no line end to the reader: the line it sits in is no row.
      {"lf.txt", Header + "5.3.2004\t9:7\t 1.0\n\t 1.0\t 1.0\t 1.0\r", "„{}“, řádek 2: chybné pole hodnota snímače 1 „ 1.0?“"},
      {"empty-line.txt", Header + good + "\r\r", "„{}“, řádek 3: prázdný řádek"},
      {"lf-only.txt", "De-Me-Ro\tHo:Mi\tsnim1\tsnim2\tsnim3\tsnim4\n" + good + "\n",
       "„{}“, řádek 1: toto není exportní soubor"},
      {"binary.txt", std::string("\x89PNG\r\n\x1a\n\0\0", 10), "„{}“, řádek 1: toto není exportní soubor"},
      {"control.txt", Header + "5.3.2004\t9:\x01\x7f\t 1.0\t 1.0\t 1.0\t 1.0\r", "řádek 2: chybné pole čas „9:??“"},
  };
  for (const Case& c : cases) {
    const std::string path = Write(c.name, c.bytes);
    const viewer::LoadResult loaded = viewer::LoadCampaign(path);
    std::string expected = c.expected;
    // Substitutes the written file's path for the "{}" placeholder, so that the message must quote
    // the full path between the quotation marks.
    if (const auto at = expected.find("{}"); at != std::string::npos) expected.replace(at, 2, path);
    EXPECT_NE(loaded.Error.find(expected), std::string::npos) << c.name << ": " << loaded.Error;
  }
}

TEST_F(LoadCampaignTest, WhatIsNotARegularFileIsRefusedWithoutReadingIt) {
  const std::string fifo = scratch_.File("pipe");
  // Mode 0600 gives read and write access to the owner only.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for reading would wait for a writer forever.
  EXPECT_NE(viewer::LoadCampaign(fifo).Error.find("není obyčejný soubor"), std::string::npos);
  // The scratch folder itself is a directory, and it is refused with the same not-a-regular-file
  // message as the FIFO.
  EXPECT_NE(viewer::LoadCampaign(scratch_.Path().string()).Error.find("není obyčejný soubor"), std::string::npos);
  // A path that does not exist gets its own message instead of the not-a-regular-file one.
  EXPECT_NE(viewer::LoadCampaign(scratch_.File("missing.txt")).Error.find("neexistuje"), std::string::npos);
}

TEST_F(LoadCampaignTest, AFileInAnotherEncodingOrALoopIsNamedAsSuch) {
  // The two relative links point at each other inside the scratch folder, so resolving either one
  // never reaches a file.
  std::filesystem::create_symlink("loop-b", scratch_.File("loop-a"));
  std::filesystem::create_symlink("loop-a", scratch_.File("loop-b"));
  const std::string bom = Write("bom.txt", "\xEF\xBB\xBF" + Header);
  // The length argument keeps the embedded zero bytes, which a plain C-string constructor would
  // cut off at the first zero.
  const std::string utf16 = Write("utf16.txt", std::string("\xFF\xFE" "D\0e\0-\0", 8));
  const std::string utf16be = Write("utf16be.txt", std::string("\xFE\xFF\0D\0e", 6));
  struct Case {
    std::string Path;
    std::string Expected;
  };
  // An empty Expected means the file must load. A header whose final CR is missing at the end of
  // the file is still accepted, and so is one followed only by the end-of-file mark.
  const Case cases[] = {
      {bom, "řádek 1: soubor je v kódování UTF-8 se značkou BOM"},
      {utf16, "řádek 1: soubor je v kódování UTF-16"},
      {utf16be, "řádek 1: soubor je v kódování UTF-16"},
      {scratch_.File("loop-a"), "nelze otevřít: jeho odkazy vedou ve smyčce."},
      {Write("header-at-end.txt", Header.substr(0, Header.size() - 1)), ""},
      {Write("header-then-eof-mark.txt", Header.substr(0, Header.size() - 1) + "\x1a"), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Path);
    const viewer::LoadResult loaded = viewer::LoadCampaign(c.Path);
    if (c.Expected.empty()) {
      EXPECT_TRUE(loaded.Ok()) << loaded.Error;
    } else {
      EXPECT_NE(loaded.Error.find(c.Expected), std::string::npos) << loaded.Error;
    }
  }
}

// What LoadCampaign says of the file, said by a child that may take 32 MiB more than it has at the
// start (an endless line read whole would fail there), and the child's peak resident memory.
struct BoundedLoad {
  std::string Error;
  long PeakKiB = 0;
};

// Runs LoadCampaign in a forked child with a capped address space, then returns its error text,
// passed back through a pipe, together with the child's peak resident memory.
BoundedLoad LoadInBoundedChild(const std::string& path) {
  int out[2];
  if (pipe(out) != 0) return {"no pipe", 0};
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    long pages = 0;
    // The first number in statm is the process's total size in pages, read before the limit is
    // set.
    std::ifstream("/proc/self/statm") >> pages;
    // The cap is the current size plus 32 << 20 = 33554432 bytes; for example, 10000 pages of 4096
    // bytes gives 40960000 + 33554432 = 74514432 bytes.
    const rlim_t allowed = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (32 << 20);
    const rlimit limited{allowed, allowed};
    // With soft and hard limits equal, the child cannot raise the cap again, so an allocation
    // beyond it fails.
    setrlimit(RLIMIT_AS, &limited);
    // A load that hangs is killed by SIGALRM after 20 seconds; the child then did not exit
    // normally, which the parent reports as a failure.
    alarm(20);
    const std::string text = viewer::LoadCampaign(path).Error;
    // _exit skips static destructors and exit handlers in the forked copy, and the exit status
    // tells the parent whether the whole message reached the pipe.
    _exit(write(out[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  // Closing the parent's copy of the write end lets read return 0 once the child has exited.
  close(out[1]);
  BoundedLoad load;
  char buffer[1024];
  // The pipe is drained before wait4, so a message longer than the pipe's buffer cannot block the
  // child while the parent waits for it.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) load.Error.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  rusage usage{};
  // wait4 both reaps the child and fills usage, whose ru_maxrss Linux reports in KiB.
  wait4(child, &status, 0, &usage);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child ended with status " << status;
  load.PeakKiB = usage.ru_maxrss;
  return load;
}

// Files far larger than the memory the reading may take: a line is read only up to the limit.
TEST_F(LoadCampaignTest, ALineLongerThanTheLongestRowIsRefusedWithItsNumberInBoundedMemory) {
  const std::string row = "5.3.2004\t9:7\t 12.3\t100.0\t  0.0\t6553.5\r";
  // The longest line still read as a row: blanks before the last reading fill it to the limit.
  const std::string longest =
      "5.3.2004\t9:7\t 12.3\t100.0\t  0.0\t" + std::string(data::LongestExportLine - 37, ' ') + "6553.5";
  ASSERT_EQ(longest.size(), data::LongestExportLine);
  struct Case {
    const char* Name;
    std::string Start;          // written first
    std::uintmax_t SparseSize;  // then the file is made this long with a hole of zero bytes; 0: no hole
    const char* Expected;       // empty: read as rows
  };
  // The cases with a hole make files of 100 MiB and 1 GiB, far beyond the child's extra 32 MiB, so
  // they can pass only if reading stops at the line limit. "one-too-long" adds a single blank to
  // the longest line.
  const Case cases[] = {
      {"header-line.txt", std::string(1 << 20, 'x'), 100u << 20, "řádek 1: toto není exportní soubor"},
      {"endless-second-line.txt", Header, 1ull << 30, "řádek 2: řádek je delší než 256 znaků"},
      {"endless-fourth-line.txt", Header + row + row, 1ull << 30, "řádek 4: řádek je delší než 256 znaků"},
      {"one-too-long.txt", Header + row + longest + " \r", 0, "řádek 3: řádek je delší než 256 znaků"},
      {"longest.txt", Header + row + longest + "\r", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string path = Write(c.Name, c.Start);
    // resize_file extends the file with zero bytes, which form one endless line with no CR.
    if (c.SparseSize > 0) std::filesystem::resize_file(path, c.SparseSize);
    const BoundedLoad load = LoadInBoundedChild(path);
    if (*c.Expected == '\0') {
      EXPECT_EQ(load.Error, "");
    } else {
      EXPECT_NE(load.Error.find(c.Expected), std::string::npos) << load.Error;
    }
    // The peak memory is recorded in the test report and printed, but no limit on it is asserted
    // here.
    RecordProperty(std::string("peak_rss_kib_") + c.Name, static_cast<int>(load.PeakKiB));
    std::printf("%s: peak resident memory %ld KiB\n", c.Name, load.PeakKiB);
  }
}

// The two 1:00 rows come after the 2:00 row in the file; sorting must move both ahead of it and
// keep them in file order, 1.0 before 2.0.
TEST_F(LoadCampaignTest, RowsOutOfTimeOrderArePutInOrderKeepingEqualTimesInFileOrder) {
  const std::string path = Write("order.txt", Header +
                                                  "1.1.2001\t2:0\t  3.0\t  0.0\t  0.0\t  0.0\r"
                                                  "1.1.2001\t1:0\t  1.0\t  0.0\t  0.0\t  0.0\r"
                                                  "1.1.2001\t1:0\t  2.0\t  0.0\t  0.0\t  0.0\r");
  const viewer::LoadResult loaded = viewer::LoadCampaign(path);
  ASSERT_TRUE(loaded.Ok());
  EXPECT_EQ(loaded.Data.Reading[0], (std::vector<double>{1.0, 2.0, 3.0}));
}

}  // namespace
