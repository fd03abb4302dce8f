// The read-out journal: where entries go, what they are called, that they hold the saved file's bytes
// and that none is ever replaced or stops the read-out.

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "data/ExportFile.h"
#include "data/ReadoutJournal.h"
#include "data/SampleTable.h"
#include "platform/files/TextFile.h"
#include "tests/support/DataFixtures.h"
#include "tests/data/DataHome.h"

namespace data {
namespace {

using testsupport::FileBytes;
using testsupport::MakeRecord;
using testsupport::PutFileBytes;
using testsupport::ScopedDataHome;
using testsupport::ScratchFolder;

// Milliseconds are zero; the journal name uses the reading only down to the second.
platform::ClockReading At(int year, int month, int day, int hour, int minute, int second) {
  return {platform::EncodeDate(year, month, day), platform::EncodeTime(hour, minute, second, 0)};
}

// Counts whole days from logger::StampEpochDay, then minutes of the day, the same count the
// logger's stamps use.
logger::MinuteStamp StampAt(int year, int month, int day, int hour, int minute) {
  return (platform::EncodeDate(year, month, day) - logger::StampEpochDay) * logger::MinutesPerDay + hour * 60 +
         minute;
}

// Two sensors, fine, three rows from 2026-12-01 08:00.
logger::ReadoutRecord Campaign() {
  // The interval is in minutes, as the export examples show, so the three rows fall at 8:00, 9:00
  // and 10:00.
  return MakeRecord(3, StampAt(2026, 12, 1, 8, 0), 60, 6,
                    {0x00, 0x7B, 0x03, 0xE8, 0x00, 0x01, 0x00, 0x02, 0x01, 0x2C, 0x00, 0x00});
}

// The journal is expected in terramigraph/cteni under whatever data folder ScopedDataHome has set.
std::filesystem::path JournalIn(const ScratchFolder& home) { return home.Path() / "terramigraph" / "cteni"; }

TEST(ReadoutJournal, AnEntryIsNamedByTheReadoutsTimeAndTheCampaignsFirstMeasurementSoNamesSortByTime) {
  struct Case {
    platform::ClockReading Taken;
    logger::MinuteStamp First;
    const char* Stem;
  };
  // The stem joins the read-out time to the second and the first measurement to the minute, both
  // zero-padded, so names sort in time order as plain text.
  for (const Case& c : {Case{At(2026, 12, 17, 10, 35, 12), StampAt(2026, 12, 1, 8, 0),
                             "2026-12-17_103512_zacatek-2026-12-01_0800"},
                        Case{At(2027, 1, 2, 3, 4, 5), StampAt(2001, 1, 1, 0, 0), "2027-01-02_030405_zacatek-2001-01-01_0000"}}) {
    EXPECT_EQ(JournalEntryStem(c.Taken, c.First), c.Stem);
  }
}

TEST(ReadoutJournal, TheJournalLiesInTheUsersDataFolder) {
  ScratchFolder home;
  const ScopedDataHome pointed(home.Path().string());
  // With the data folder pointed at the scratch folder, the journal folder follows it there.
  EXPECT_EQ(std::filesystem::path(JournalFolder()), JournalIn(home));
}

TEST(ReadoutJournal, AnEntryHoldsTheBytesASaveWritesAndASecondOneOfTheSameSecondReplacesNothing) {
  ScratchFolder home;
  const ScopedDataHome pointed(home.Path().string());
  const logger::ReadoutRecord record = Campaign();
  const std::string saved = home.File("saved.txt");
  WriteExportFile(DecodeSampleTable(record), saved, platform::ExistingFile::Replace);

  const platform::ClockReading taken = At(2026, 12, 17, 10, 35, 12);
  const JournalEntry first = KeepInJournal(record, taken);
  // The same record and the same second twice, so the second entry must take a numbered name
  // instead of replacing the first.
  const JournalEntry second = KeepInJournal(record, taken);

  EXPECT_EQ(first.Problem, "");
  EXPECT_EQ(second.Problem, "");
  EXPECT_EQ(std::filesystem::path(first.Path),
            JournalIn(home) / "2026-12-17_103512_zacatek-2026-12-01_0800.txt");
  EXPECT_EQ(std::filesystem::path(second.Path),
            JournalIn(home) / "2026-12-17_103512_zacatek-2026-12-01_0800_002.txt");
  // "_0800.txt" sorts before "_0800_002.txt" because '.' comes before '_' in ASCII, so the
  // unnumbered entry stays first.
  EXPECT_LT(first.Path, second.Path);
  // Both entries must match a plain save of the same record byte for byte.
  EXPECT_EQ(FileBytes(first.Path), FileBytes(saved));
  EXPECT_EQ(FileBytes(second.Path), FileBytes(saved));
}

TEST(ReadoutJournal, AFileAlreadyUnderTheNameIsKept) {
  ScratchFolder home;
  const ScopedDataHome pointed(home.Path().string());
  std::filesystem::create_directories(JournalIn(home));
  // The file is made before any entry is kept, so the first free name is already taken.
  const std::string taken = (JournalIn(home) / "2026-12-17_103512_zacatek-2026-12-01_0800.txt").string();
  PutFileBytes(taken, "older entry");
  const JournalEntry entry = KeepInJournal(Campaign(), At(2026, 12, 17, 10, 35, 12));
  EXPECT_EQ(FileBytes(taken), "older entry");
  EXPECT_NE(entry.Path, taken);
  EXPECT_FALSE(FileBytes(entry.Path).empty());
}

TEST(ReadoutJournal, AReadoutWithNothingToSaveLeavesNoEntryAndNoProblem) {
  ScratchFolder home;
  const ScopedDataHome pointed(home.Path().string());
  logger::ReadoutRecord incomplete = Campaign();
  // An unfinished last read-out and a record with no sensor both have nothing to save, and the
  // journal folder must not even be created for them.
  incomplete.LastReadoutCompleted = false;
  const logger::ReadoutRecord noSensor = MakeRecord(0, StampAt(2026, 12, 1, 8, 0), 60, 0, {});
  for (const logger::ReadoutRecord& record : {incomplete, noSensor}) {
    const JournalEntry entry = KeepInJournal(record, At(2026, 12, 17, 10, 35, 12));
    EXPECT_EQ(entry.Path, "");
    EXPECT_EQ(entry.Problem, "");
  }
  EXPECT_FALSE(std::filesystem::exists(JournalIn(home)));
}

TEST(ReadoutJournal, EntriesOfOneSecondSortByNameInTheOrderTheyWereKeptAndOldNamesStayTaken) {
  ScratchFolder home;
  const ScopedDataHome pointed(home.Path().string());
  std::filesystem::create_directories(JournalIn(home));
  const std::filesystem::path stem = JournalIn(home) / "2026-12-17_103512_zacatek-2026-12-01_0800";
  // An entry of the same second under the unpadded name of an earlier version.
  PutFileBytes(stem.string() + "_2.txt", "older entry");
  std::vector<std::string> kept;
  for (int i = 0; i < 11; ++i) kept.push_back(KeepInJournal(Campaign(), At(2026, 12, 17, 10, 35, 12)).Path);
  EXPECT_EQ(std::filesystem::path(kept[0]), stem.string() + ".txt");
  // The unpadded _2 counts as taken, so the next free number is 003, and eleven entries end at
  // 012.
  EXPECT_EQ(std::filesystem::path(kept[1]), stem.string() + "_003.txt");
  EXPECT_EQ(std::filesystem::path(kept[10]), stem.string() + "_012.txt");
  // Three-digit padding keeps the numbered names in order as text, which single digits would not
  // past 9.
  EXPECT_TRUE(std::is_sorted(kept.begin(), kept.end()));
  EXPECT_EQ(FileBytes(stem.string() + "_2.txt"), "older entry");
}

TEST(ReadoutJournal, AJournalThatCannotBeWrittenSaysWhatHappened) {
  struct Case {
    const char* Name;
    void (*Prepare)(const std::filesystem::path& journal);
    const char* Reason;
  };
  const Case cases[] = {
      {"cteni is a file", [](const std::filesystem::path& journal) {
         std::filesystem::create_directories(journal.parent_path());
         PutFileBytes(journal.string(), "x");
       }, "cteni“ není složka, je to soubor."},
      {"terramigraph is a file", [](const std::filesystem::path& journal) {
         PutFileBytes(journal.parent_path().string(), "x");
       }, "terramigraph“ není složka, je to soubor."},
#if !defined(_WIN32)
      {"cteni is a FIFO", [](const std::filesystem::path& journal) {
         std::filesystem::create_directories(journal.parent_path());
         // A named pipe with mode 0600 sits where the folder should be; this case exists only off
         // Windows, which has no mkfifo.
         ASSERT_EQ(::mkfifo(journal.c_str(), 0600), 0);
       }, "cteni“ není složka, je to roura (FIFO)."},
#endif
      {"a hundred entries of one second", [](const std::filesystem::path& journal) {
         std::filesystem::create_directories(journal);
         const std::string stem = (journal / "2026-12-17_103512_zacatek-2026-12-01_0800").string();
         PutFileBytes(stem + ".txt", "x");
         // The unnumbered name plus _002 to _100 make a hundred entries of one second, so the next
         // one is refused.
         for (int number = 2; number <= 100; ++number) {
           PutFileBytes(stem + (number < 10 ? "_00" : number < 100 ? "_0" : "_") + std::to_string(number) + ".txt", "x");
         }
       }, ": deník už má 100 záznamů téhož čtení z téže sekundy, další nepřijme."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    ScratchFolder home;
    const ScopedDataHome pointed(home.Path().string());
    c.Prepare(JournalIn(home));
    JournalEntry entry;
    // A journal that cannot be written must report the reason in Problem and leave Path empty,
    // never throw.
    EXPECT_NO_THROW(entry = KeepInJournal(Campaign(), At(2026, 12, 17, 10, 35, 12)));
    EXPECT_EQ(entry.Path, "");
    // Every message opens with the same text and the journal folder, and ends with the case's own
    // reason.
    EXPECT_TRUE(entry.Problem.starts_with("Čtení nebylo uloženo do deníku " + JournalFolder())) << entry.Problem;
    EXPECT_TRUE(entry.Problem.ends_with(c.Reason)) << entry.Problem;
  }
}

TEST(ReadoutJournal, ARelativeDataFolderIsPassedOverForTheSystemsOwn) {
  // A relative data folder is ignored, so the journal falls back to an absolute folder that does
  // not contain "relative".
  const ScopedDataHome pointed("relative/data");
  const std::filesystem::path folder = platform::PathOf(JournalFolder());
  EXPECT_TRUE(folder.is_absolute()) << folder;
  EXPECT_EQ(folder.string().find("relative"), std::string::npos) << folder;
}

TEST(ReadoutJournal, AJournalThatCannotBeWrittenGivesItsReasonInsteadOfThrowing) {
  ScratchFolder scratch;
  // A file where the data folder should be: no folder can be made under it, not even by root.
  const std::string notAFolder = scratch.File("soubor");
  PutFileBytes(notAFolder, "x");
  // Pointing the data folder at a plain file makes creating the journal's folders fail.
  const ScopedDataHome pointed(notAFolder);
  JournalEntry entry;
  EXPECT_NO_THROW(entry = KeepInJournal(Campaign(), At(2026, 12, 17, 10, 35, 12)));
  EXPECT_EQ(entry.Path, "");
  EXPECT_TRUE(entry.Problem.starts_with("Čtení nebylo uloženo do deníku ")) << entry.Problem;
  EXPECT_NE(entry.Problem.find(JournalFolder()), std::string::npos) << entry.Problem;
}

}  // namespace
}  // namespace data
