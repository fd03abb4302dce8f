// The read-out journal: where entries go, what they are called, that they hold the saved file's bytes
// and that none is ever replaced or stops the read-out.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/ExportFile.h"
#include "data/ReadoutJournal.h"
#include "data/SampleTable.h"
#include "tests/data/DataFixtures.h"
#include "tests/data/DataHome.h"

namespace data {
namespace {

using test::FileBytes;
using test::MakeRecord;
using test::PutFileBytes;
using test::ScopedDataHome;
using test::ScratchFolder;

platform::ClockReading At(int year, int month, int day, int hour, int minute, int second) {
  return {platform::EncodeDate(year, month, day), platform::EncodeTime(hour, minute, second, 0)};
}

logger::MinuteStamp StampAt(int year, int month, int day, int hour, int minute) {
  return (platform::EncodeDate(year, month, day) - logger::StampEpochDay) * logger::MinutesPerDay + hour * 60 +
         minute;
}

// Two sensors, fine, three rows from 2026-12-01 08:00.
logger::ReadoutRecord Campaign() {
  return MakeRecord(3, StampAt(2026, 12, 1, 8, 0), 60, 6,
                    {0x00, 0x7B, 0x03, 0xE8, 0x00, 0x01, 0x00, 0x02, 0x01, 0x2C, 0x00, 0x00});
}

std::filesystem::path JournalIn(const ScratchFolder& home) { return home.Path() / "terramigraph" / "cteni"; }

TEST(ReadoutJournal, AnEntryIsNamedByTheReadoutsTimeAndTheCampaignsFirstMeasurementSoNamesSortByTime) {
  struct Case {
    platform::ClockReading Taken;
    logger::MinuteStamp First;
    const char* Stem;
  };
  for (const Case& c : {Case{At(2026, 12, 17, 10, 35, 12), StampAt(2026, 12, 1, 8, 0),
                             "2026-12-17_103512_zacatek-2026-12-01_0800"},
                        Case{At(2027, 1, 2, 3, 4, 5), StampAt(2001, 1, 1, 0, 0), "2027-01-02_030405_zacatek-2001-01-01_0000"}}) {
    EXPECT_EQ(JournalEntryStem(c.Taken, c.First), c.Stem);
  }
}

TEST(ReadoutJournal, TheJournalLiesInTheUsersDataFolder) {
  ScratchFolder home;
  const ScopedDataHome pointed(home.Path().string());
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
  const JournalEntry second = KeepInJournal(record, taken);

  EXPECT_EQ(first.Problem, "");
  EXPECT_EQ(second.Problem, "");
  EXPECT_EQ(std::filesystem::path(first.Path),
            JournalIn(home) / "2026-12-17_103512_zacatek-2026-12-01_0800.txt");
  EXPECT_EQ(std::filesystem::path(second.Path),
            JournalIn(home) / "2026-12-17_103512_zacatek-2026-12-01_0800_2.txt");
  EXPECT_LT(first.Path, second.Path);
  EXPECT_EQ(FileBytes(first.Path), FileBytes(saved));
  EXPECT_EQ(FileBytes(second.Path), FileBytes(saved));
}

TEST(ReadoutJournal, AFileAlreadyUnderTheNameIsKept) {
  ScratchFolder home;
  const ScopedDataHome pointed(home.Path().string());
  std::filesystem::create_directories(JournalIn(home));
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
  incomplete.LastReadoutCompleted = false;
  const logger::ReadoutRecord noSensor = MakeRecord(0, StampAt(2026, 12, 1, 8, 0), 60, 0, {});
  for (const logger::ReadoutRecord& record : {incomplete, noSensor}) {
    const JournalEntry entry = KeepInJournal(record, At(2026, 12, 17, 10, 35, 12));
    EXPECT_EQ(entry.Path, "");
    EXPECT_EQ(entry.Problem, "");
  }
  EXPECT_FALSE(std::filesystem::exists(JournalIn(home)));
}

TEST(ReadoutJournal, AJournalThatCannotBeWrittenGivesItsReasonInsteadOfThrowing) {
  ScratchFolder scratch;
  // A file where the data folder should be: no folder can be made under it, not even by root.
  const std::string notAFolder = scratch.File("soubor");
  PutFileBytes(notAFolder, "x");
  const ScopedDataHome pointed(notAFolder);
  JournalEntry entry;
  EXPECT_NO_THROW(entry = KeepInJournal(Campaign(), At(2026, 12, 17, 10, 35, 12)));
  EXPECT_EQ(entry.Path, "");
  EXPECT_TRUE(entry.Problem.starts_with("Čtení nebylo uloženo do deníku ")) << entry.Problem;
  EXPECT_NE(entry.Problem.find(JournalFolder()), std::string::npos) << entry.Problem;
}

}  // namespace
}  // namespace data
