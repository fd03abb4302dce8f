#include <unistd.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "data/ExportFile.h"
#include "data/SampleTable.h"
#include "logger/Readout.h"
#include "logger/Unit5.h"
#include "platform/files/TextFile.h"
#include "tests/tools/cli/CliProcess.h"
#include "tests/support/SmallDisk.h"
#include "tools/logger-sim/Simulator.h"

namespace {

using testsupport::LineAfter;
using testsupport::ReadBytes;
using testsupport::RunCli;

const std::string kIncomplete = "POSLEDNÍ ČTENÍ DAT NEBYLO ÚPLNÉ!";
const std::string kNotConnected = "Seriový port se nepřipojil";
const std::string kOldContent = "an older file of the user's, longer than what a failed read-out could leave\r";

// The fine worked example: sensors 1, 2 and 4, 2004-03-05 9:07, every 300 minutes, 7 samples.
sim::Campaign FineExample() {
  sim::Campaign c;
  c.Mode = 11;
  c.Start = 1669507;
  c.Interval = 300;
  c.Samples = 7;
  c.Block = {0x00, 0x7B, 0x03, 0xE8, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x2C, 0x19, 0x99, 0x12, 0x34};
  c.Battery = 356;
  return c;
}

const std::string kFineExampleFile =
    "De-Me-Ro\tHo:Mi\tsnim1\tsnim2\tsnim3\tsnim4\r"
    "5.3.2004\t9:7\t 12.3\t100.0\t  0.0\t6553.5\r"
    "5.3.2004\t14:7\t  0.0\t 30.0\t  0.0\t655.3\r";

class ReadoutCommand : public ::testing::Test {
protected:
  void Serve(sim::Campaign campaign, sim::Faults faults = {}) {
    simulator_.emplace(std::move(campaign), faults);
    simulator_->Start();
  }
  testsupport::CliRun Readout(std::vector<std::string> extra = {}) {
    std::vector<std::string> args{"readout", "--device", simulator_->SlavePath(), "--out", out_};
    args.insert(args.end(), extra.begin(), extra.end());
    return RunCli(args, {"XDG_DATA_HOME=" + dataHome_});
  }
  // The journal's entries, sorted by name.
  std::vector<std::filesystem::path> JournalEntries() const {
    std::vector<std::filesystem::path> entries;
    const std::filesystem::path folder = std::filesystem::path(dataHome_) / "terramigraph" / "cteni";
    if (!std::filesystem::exists(folder)) return entries;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) entries.push_back(entry.path());
    std::sort(entries.begin(), entries.end());
    return entries;
  }

  testsupport::TempFolder home_;
  std::string dataHome_ = home_.Path().string();
  testsupport::TempFolder folder_;
  std::string out_ = folder_.File("campaign.txt");
  std::optional<sim::Simulator> simulator_;
};

TEST_F(ReadoutCommand, CompletedReadoutWritesTheExportFileOfTheWorkedExample) {
  Serve(FineExample());
  const auto run = Readout();
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(ReadBytes(out_), kFineExampleFile);
  const std::vector<std::filesystem::path> journal = JournalEntries();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(ReadBytes(journal[0].string()), kFineExampleFile);
  EXPECT_TRUE(journal[0].filename().string().ends_with("_zacatek-2004-03-05_0907.txt")) << journal[0];
  // The file's path, then the journal entry's.
  EXPECT_EQ(run.Out, "Energie napájecího článku  88%\nSoubor: " + out_ + "\nDeník čtení: " + journal[0].string() + "\n");
  // The progress ends at the whole block with the countdown at 0.
  EXPECT_NE(run.Err.find("14/14 B 100 %  Zbývá sekund   0\n"), std::string::npos) << run.Err;
  // Nothing but the export file is left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(std::filesystem::path(out_).parent_path()),
                          std::filesystem::directory_iterator()),
            1);
}

TEST_F(ReadoutCommand, FileBytesEqualWhatTheSaveWindowsPathWritesForTheSameRecord) {
  sim::Campaign campaign = sim::Simulator::DemoCampaign();
  campaign.Mode = 4 | 8 | 16;  // coarse, sensors 3 and 4
  campaign.Samples = 4001;     // the last sample belongs to no row
  Serve(campaign);
  const auto run = Readout();
  ASSERT_EQ(run.Status, 0) << run.Err;

  // The same campaign read out in-process and saved through DecodeSampleTable and WriteExportFile.
  logger::LoggerLink link;
  ASSERT_EQ(link.OpenLoggerDevice(simulator_->SlavePath()), logger::LinkOk);
  logger::ReadoutRecord record;
  ASSERT_EQ(logger::RunReadout(record, link, {}), logger::ReadoutOutcome::Completed);
  const std::string reference = folder_.File("reference.txt");
  data::WriteExportFile(data::DecodeSampleTable(record), reference, platform::ExistingFile::Replace);

  const std::string written = ReadBytes(out_);
  EXPECT_EQ(written, ReadBytes(reference));
  EXPECT_EQ(std::count(written.begin(), written.end(), '\r'), 1 + 2000);
}

TEST_F(ReadoutCommand, LoggerFaultIsReportedAfterTheBatteryAndTheFileIsStillWritten) {
  sim::Campaign campaign = FineExample();
  campaign.Fault = true;
  campaign.Battery = 256;
  Serve(campaign);
  const auto run = Readout();
  ASSERT_EQ(run.Status, 0) << run.Err;
  ASSERT_EQ(JournalEntries().size(), 1u);
  EXPECT_EQ(run.Out, "Energie napájecího článku  -5%\nV loggeru došlo k chybě během jeho provozu \nSoubor: " + out_ +
                         "\nDeník čtení: " + JournalEntries()[0].string() + "\n");
  EXPECT_EQ(ReadBytes(out_), kFineExampleFile);
}

TEST_F(ReadoutCommand, EachFailedReadoutGivesItsMessageAndStatusAndWritesNothing) {
  struct Case {
    const char* name;
    sim::Faults faults;
    std::uint16_t samples;
    int status;
    std::string message;
  };
  const Case cases[] = {
      {"wrong reply", {.ReadoutReply = 108}, 7, 4, "Logger neodpovídá správně"},
      {"no measurements", {}, 0, 6, "Počet měření = 0"},
      {"silent logger", {.Silent = true}, 7, 5, "Chyba v komunikaci s loggerem"},
      {"wrong sum", {.WrongSum = true}, 7, 5, "Chyba v komunikaci s loggerem"},
      {"silent in the block", {.SilentAfterBlockBytes = 5}, 7, 5, "Chyba v komunikaci s loggerem"},
      {"line hung up in the block", {.HangUpAfterBlockBytes = 3}, 7, 5, "Chyba v komunikaci s loggerem"},
      {"block too large to hold", {.OversizedHeader = true}, 7, 5, "Chyba v komunikaci s loggerem"},
  };
  for (const auto& c : cases) {
    for (const bool force : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (force ? ", --force over an existing file" : ""));
      std::filesystem::remove(out_);
      if (force) testsupport::WriteBytes(out_, kOldContent);
      sim::Campaign campaign = FineExample();
      campaign.Samples = c.samples;
      Serve(campaign, c.faults);
      const auto run = Readout(force ? std::vector<std::string>{"--force"} : std::vector<std::string>{});
      EXPECT_EQ(run.Status, c.status);
      const auto next = LineAfter(run.Err, c.message);
      ASSERT_TRUE(next.has_value()) << run.Err;
      EXPECT_TRUE(next->starts_with(kIncomplete)) << *next;
      EXPECT_TRUE(run.Out.empty());
      EXPECT_TRUE(JournalEntries().empty());
      if (force) {
        EXPECT_EQ(ReadBytes(out_), kOldContent);
      } else {
        EXPECT_FALSE(std::filesystem::exists(out_));
      }
    }
  }
}

TEST_F(ReadoutCommand, NoRecordedSensorIsRefusedBeforeAnyFileIsTouched) {
  sim::Campaign campaign = FineExample();
  campaign.Mode = 0;  // no sensor bit
  Serve(campaign);
  auto run = Readout();
  EXPECT_EQ(run.Status, 8);
  EXPECT_TRUE(LineAfter(run.Err, "POČET SNIMAČů JE NULA!").has_value()) << run.Err;
  EXPECT_FALSE(std::filesystem::exists(out_));
  EXPECT_TRUE(JournalEntries().empty());

  // An existing file confirmed for replacing survives, unlike in the save window's original order.
  testsupport::WriteBytes(out_, kOldContent);
  run = Readout({"--force"});
  EXPECT_EQ(run.Status, 8);
  EXPECT_EQ(ReadBytes(out_), kOldContent);
}

TEST_F(ReadoutCommand, AnExistingFileIsRefusedWithoutForceBeforeTheLoggerIsAsked) {
  Serve(FineExample());
  testsupport::WriteBytes(out_, kOldContent);
  const auto refused = Readout();
  EXPECT_EQ(refused.Status, 9);
  EXPECT_EQ(testsupport::FirstLine(refused.Err), "SOUBOR JIŽ EXISTUJE");
  EXPECT_EQ(ReadBytes(out_), kOldContent);
  EXPECT_TRUE(simulator_->ReceivedBytes().empty());

  const auto replaced = Readout({"--force"});
  ASSERT_EQ(replaced.Status, 0) << replaced.Err;
  EXPECT_EQ(ReadBytes(out_), kFineExampleFile);  // no trace of the longer old content
}

// The target taken by another file while the logger was read: the file is refused, the read-out is
// in the journal all the same.
TEST_F(ReadoutCommand, AReadoutWhoseFileCannotBeWrittenIsStillKeptInTheJournal) {
  using namespace std::chrono_literals;
  sim::Campaign campaign = FineExample();
  simulator_.emplace(campaign, sim::Faults{}, 20ms);
  simulator_->Start();
  std::thread other([this] {
    for (int i = 0; i < 300 && simulator_->ReceivedBytes().empty(); ++i) std::this_thread::sleep_for(10ms);
    testsupport::WriteBytes(out_, kOldContent);
  });
  const auto run = Readout();
  other.join();
  EXPECT_EQ(run.Status, 9) << run.Err;
  EXPECT_EQ(ReadBytes(out_), kOldContent);
  const std::vector<std::filesystem::path> journal = JournalEntries();
  ASSERT_EQ(journal.size(), 1u);
  EXPECT_EQ(ReadBytes(journal[0].string()), kFineExampleFile);
  EXPECT_EQ(run.Out, "Energie napájecího článku  88%\nDeník čtení: " + journal[0].string() + "\n");
}

// A journal that cannot be written: one line on standard error, the file and the status as ever.
TEST_F(ReadoutCommand, AJournalThatCannotBeWrittenIsOneLineOnStandardErrorAndChangesNothingElse) {
  Serve(FineExample());
  dataHome_ = folder_.File("not-a-folder");
  testsupport::WriteBytes(dataHome_, "x");
  const auto run = Readout();
  EXPECT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(ReadBytes(out_), kFineExampleFile);
  EXPECT_EQ(run.Out, "Energie napájecího článku  88%\nSoubor: " + out_ + "\n");
  const std::string problem = "Čtení nebylo uloženo do deníku " + dataHome_ + "/terramigraph/cteni: ";
  const std::size_t at = run.Err.find(problem);
  ASSERT_NE(at, std::string::npos) << run.Err;
  EXPECT_TRUE(at == 0 || run.Err[at - 1] == '\n') << run.Err;
  EXPECT_EQ(run.Err.find("Čtení nebylo uloženo", at + 1), std::string::npos) << run.Err;
}

TEST_F(ReadoutCommand, AFileThatCannotBeCreatedGivesTheIoErrorAndLeavesNothing) {
  Serve(FineExample());
  out_ = folder_.File("no-such-folder/campaign.txt");
  const auto run = Readout();
  EXPECT_EQ(run.Status, 10);
  const std::string message = "Invalid filename";
  EXPECT_TRUE(LineAfter(run.Err, message).has_value()) << run.Err;
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(out_).parent_path()));
}

TEST_F(ReadoutCommand, PortTextsFollowTheTerrgrComMapping) {
  Serve(FineExample());
  const auto run = RunCli({"readout", "--port", "COM 2", "--out", out_},
                          {"TERRGR_COM2=" + simulator_->SlavePath()});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(ReadBytes(out_), kFineExampleFile);
}

TEST_F(ReadoutCommand, APortThatCannotBeOpenedSaysWhyOnASecondLine) {
  Serve(FineExample());
  // The simulator's line held by another program for the whole run.
  logger::LoggerLink holder;
  ASSERT_EQ(holder.OpenLoggerDevice(simulator_->SlavePath()), logger::LinkOk);

  struct Case {
    std::vector<std::string> port;
    std::string reasonPart;
  };
  const Case cases[] = {
      {{"--port", "COM 3"}, "neexistuje"},      // TERRGR_COM3 names a path that does not exist
      {{"--device", "/nonexistent/ttyUSB0"}, "neexistuje"},
      {{"--device", "/dev/null"}, "není sériové zařízení"},
      {{"--device", "/dev/ptmx"}, "není sériové zařízení"},
      {{"--device", simulator_->SlavePath()}, "používá jiný program (PID " + std::to_string(getpid())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.port.back());
    std::vector<std::string> args{"readout"};
    args.insert(args.end(), c.port.begin(), c.port.end());
    args.insert(args.end(), {"--out", out_});
    const auto run = RunCli(args);
    EXPECT_EQ(run.Status, 3);
    const auto reason = LineAfter(run.Err, kNotConnected);
    ASSERT_TRUE(reason.has_value()) << run.Err;
    EXPECT_NE(reason->find(c.reasonPart), std::string::npos) << *reason;
    EXPECT_FALSE(std::filesystem::exists(out_));
  }
}

TEST_F(ReadoutCommand, APortTextOtherThanTheFourIsACommandLineErrorThatNamesThemAndADevice) {
  Serve(FineExample());
  for (const char* text : {"COM3", "com 1", "COM 5", "", "/dev/ttyUSB0"}) {
    SCOPED_TRACE(text);
    const auto run = RunCli({"readout", "--port", text, "--out", out_});
    EXPECT_EQ(run.Status, 2);
    EXPECT_EQ(testsupport::FirstLine(run.Err), "terramigraph-cli: „" + std::string(text) +
                                               "“ neoznačuje žádný port: zadejte „COM 1“ až „COM 4“, nebo "
                                               "--device /dev/ttyUSB0");
    EXPECT_FALSE(std::filesystem::exists(out_));
  }
  EXPECT_TRUE(simulator_->ReceivedBytes().empty());
}

// What stands at a name: its kind, and for a regular file its bytes and mode.
struct OnDisk {
  std::string Kind;  // "file", "link to NAME", "FIFO", "device M:N", "folder"
  std::string Bytes;
  mode_t Mode = 0;
  friend bool operator==(const OnDisk&, const OnDisk&) = default;
};

void PrintTo(const OnDisk& thing, std::ostream* out) {
  *out << thing.Kind;
  if (thing.Kind == "file") *out << " mode 0" << std::oct << thing.Mode << std::dec << ", " << thing.Bytes.size() << " bytes";
}

OnDisk Look(const std::filesystem::path& path) {
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return {"nothing", "", 0};
  if (S_ISLNK(info.st_mode)) return {"link to " + std::filesystem::read_symlink(path).string(), "", 0};
  if (S_ISREG(info.st_mode)) return {"file", ReadBytes(path), info.st_mode & 07777};
  if (S_ISFIFO(info.st_mode)) return {"FIFO", "", 0};
  if (S_ISCHR(info.st_mode)) {
    return {"device " + std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev)), "", 0};
  }
  if (S_ISDIR(info.st_mode)) return {"folder", "", 0};
  return {"other", "", 0};
}

// Everything in a folder by name, so that a temporary file left behind shows too.
std::map<std::string, OnDisk> Contents(const std::filesystem::path& folder) {
  std::map<std::string, OnDisk> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    contents[entry.path().filename().string()] = Look(entry.path());
  }
  return contents;
}

OnDisk File(const std::string& bytes, mode_t mode) { return {"file", bytes, mode}; }

void PutFile(const std::string& path, const std::string& bytes, mode_t mode) {
  testsupport::WriteBytes(path, bytes);
  ASSERT_EQ(::chmod(path.c_str(), mode), 0);
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return 0666 & ~mask;
}

TEST_F(ReadoutCommand, WithForceEveryKindOfTargetEndsAsExpectedAndNoTemporaryFileStays) {
  const mode_t fresh = NewFileMode();
  const std::string denied = platform::IoErrorMessage(platform::IoCode::AccessDenied);
  struct Case {
    std::string name;  // of the target, in a folder of its own
    std::function<bool(const std::string& folder, const std::string& target)> make;  // false: cannot here
    int status;
    std::string message;  // the first line on failure
    std::map<std::string, OnDisk> after;
  };
  const auto nothing = [](const std::string&, const std::string&) { return true; };
  const auto oldFile = [](mode_t mode) {
    return [mode](const std::string&, const std::string& target) {
      PutFile(target, kOldContent, mode);
      return true;
    };
  };
  std::vector<Case> cases = {
      {"new.txt", nothing, 0, "", {{"new.txt", File(kFineExampleFile, fresh)}}},
      {"old.txt", oldFile(0644), 0, "", {{"old.txt", File(kFineExampleFile, 0644)}}},
      {"private.txt", oldFile(0600), 0, "", {{"private.txt", File(kFineExampleFile, 0600)}}},
      {"protected.txt", oldFile(0444), 10, denied, {{"protected.txt", File(kOldContent, 0444)}}},
      {"link.txt",
       [](const std::string& folder, const std::string& target) {
         PutFile(folder + "/real.txt", kOldContent, 0640);
         return ::symlink("real.txt", target.c_str()) == 0;
       },
       0, "", {{"link.txt", {"link to real.txt", "", 0}}, {"real.txt", File(kFineExampleFile, 0640)}}},
      {"dangling.txt",
       [](const std::string&, const std::string& target) { return ::symlink("made.txt", target.c_str()) == 0; },
       0, "", {{"dangling.txt", {"link to made.txt", "", 0}}, {"made.txt", File(kFineExampleFile, fresh)}}},
      {"fifo", [](const std::string&, const std::string& target) { return ::mkfifo(target.c_str(), 0666) == 0; },
       10, denied, {{"fifo", {"FIFO", "", 0}}}},
      // The null device's numbers: had it been opened, nothing would have come of it.
      {"null",
       [](const std::string&, const std::string& target) {
         return ::mknod(target.c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0;
       },
       10, denied, {{"null", {"device 1:3", "", 0}}}},
      {"folder", [](const std::string&, const std::string& target) { return ::mkdir(target.c_str(), 0755) == 0; },
       10, platform::IoError::FromErrno(EISDIR).what(), {{"folder", {"folder", "", 0}}}},
  };
  // Names up to the longest a folder entry may have: the temporary file beside them must fit too.
  for (std::size_t length = 250; length <= 255; ++length) {
    const std::string name = std::string(length - 4, 'n') + ".txt";
    cases.push_back({name, oldFile(0644), 0, "", {{name, File(kFineExampleFile, 0644)}}});
  }

  std::vector<std::string> notMade;
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    SCOPED_TRACE(c.name.size() > 40 ? std::to_string(c.name.size()) + "-byte name" : c.name);
    const std::string folder = folder_.File("case" + std::to_string(i));
    std::filesystem::create_directory(folder);
    out_ = folder + "/" + c.name;
    if (!c.make(folder, out_)) {
      notMade.push_back(c.name + ": " + std::strerror(errno));
      continue;
    }
    Serve(FineExample());
    const auto run = Readout({"--force"});
    EXPECT_EQ(run.Status, c.status) << run.Err;
    if (c.status != 0) {
      EXPECT_EQ(testsupport::FirstLine(run.Err), c.message);
      EXPECT_TRUE(simulator_->ReceivedBytes().empty()) << "the logger was asked although the target was refused";
    }
    EXPECT_EQ(Contents(folder), c.after);
  }
  if (!notMade.empty()) GTEST_SKIP() << "targets that cannot be made here (mknod needs root): " << notMade.front();
}

TEST_F(ReadoutCommand, AnUnprivilegedUserIsRefusedWhatTheyMayNotWriteBeforeTheLoggerIsAsked) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || nobody == nullptr) {
    GTEST_SKIP() << "needs root and the user nobody to run as an unprivileged user (root ignores rights)";
  }
  ASSERT_EQ(::access("/usr/bin/setpriv", X_OK), 0) << "setpriv is missing (Debian package util-linux)";
  const std::vector<std::string> asNobody{"/usr/bin/setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                                          "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"};
  ASSERT_EQ(::chmod(folder_.Path().c_str(), 0755), 0);
  struct Case {
    const char* what;
    mode_t folderMode;
    bool fileExists;
    mode_t fileMode;
  };
  const Case cases[] = {
      {"root's 0644 file in an open folder", 0777, true, 0644},
      {"root's 0666 file in root's 0755 folder", 0755, true, 0666},
      {"a new file in root's 0755 folder", 0755, false, 0},
  };
  int i = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string folder = folder_.File("case" + std::to_string(i++));
    ASSERT_EQ(::mkdir(folder.c_str(), c.folderMode), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    const std::string target = folder + "/mereni.txt";
    if (c.fileExists) PutFile(target, kOldContent, c.fileMode);
    Serve(FineExample());
    const auto run = testsupport::RunCliUnder(
        asNobody, {"readout", "--device", simulator_->SlavePath(), "--out", target, "--force"});
    EXPECT_EQ(run.Status, 10) << run.Err;
    EXPECT_EQ(testsupport::FirstLine(run.Err), platform::IoErrorMessage(platform::IoCode::AccessDenied));
    EXPECT_TRUE(simulator_->ReceivedBytes().empty());
    std::map<std::string, OnDisk> expected;
    if (c.fileExists) expected["mereni.txt"] = File(kOldContent, c.fileMode);
    EXPECT_EQ(Contents(folder), expected);
  }
}

TEST_F(ReadoutCommand, InAStickyFolderAnotherUsersLinkOrFileIsRefusedBeforeTheLoggerIsAskedNamingItsOwner) {
  const passwd* nobody = ::getpwnam("nobody");
  if (::geteuid() != 0 || nobody == nullptr) GTEST_SKIP() << "needs root and the user nobody";
  ASSERT_EQ(::access("/usr/bin/setpriv", X_OK), 0) << "setpriv is missing (Debian package util-linux)";
  const std::vector<std::string> asNobody{"/usr/bin/setpriv", "--reuid=" + std::to_string(nobody->pw_uid),
                                          "--regid=" + std::to_string(nobody->pw_gid), "--clear-groups"};
  // A user with no name on this machine plays the other user; nothing of theirs outlives the folder.
  constexpr uid_t Other = 54321;
  ASSERT_EQ(::chmod(folder_.Path().c_str(), 0755), 0);
  const std::string shared = folder_.File("tmp");
  ASSERT_EQ(::mkdir(shared.c_str(), 01777), 0);
  ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
  // The victim's file, which nobody may write.
  const std::string home = folder_.File("home");
  ASSERT_EQ(::mkdir(home.c_str(), 0755), 0);
  const std::string victim = home + "/notes.txt";
  PutFile(victim, kOldContent, 0644);
  ASSERT_EQ(::chown(home.c_str(), nobody->pw_uid, nobody->pw_gid), 0);
  ASSERT_EQ(::chown(victim.c_str(), nobody->pw_uid, nobody->pw_gid), 0);

  const std::string link = shared + "/mereni.txt";
  ASSERT_EQ(::symlink(victim.c_str(), link.c_str()), 0);
  ASSERT_EQ(::lchown(link.c_str(), Other, Other), 0);
  const std::string othersFile = shared + "/jeho.txt";
  PutFile(othersFile, kOldContent, 0666);
  ASSERT_EQ(::chown(othersFile.c_str(), Other, Other), 0);

  struct Case {
    std::string Target;
    std::string Reason;
  };
  const Case cases[] = {
      {link, "Soubor " + link + " nebyl zapsán: odkaz " + link +
                 " patří uživateli 54321 a leží ve složce, do které smí zapisovat každý; program ho nenásleduje."},
      {othersFile, "Soubor " + othersFile +
                       " nebyl zapsán: soubor patří uživateli 54321 a leží ve složce s bitem sticky, kde ho smí "
                       "nahradit jen jeho vlastník."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Target);
    Serve(FineExample());
    const auto run = testsupport::RunCliUnder(
        asNobody, {"readout", "--device", simulator_->SlavePath(), "--out", c.Target, "--force"});
    EXPECT_EQ(run.Status, 10) << run.Err;
    EXPECT_EQ(testsupport::FirstLine(run.Err), platform::IoErrorMessage(platform::IoCode::AccessDenied));
    EXPECT_EQ(LineAfter(run.Err, platform::IoErrorMessage(platform::IoCode::AccessDenied)), c.Reason) << run.Err;
    EXPECT_TRUE(simulator_->ReceivedBytes().empty());
  }
  EXPECT_EQ(testsupport::ReadBytes(victim), kOldContent);
  EXPECT_EQ(testsupport::ReadBytes(othersFile), kOldContent);
}

TEST_F(ReadoutCommand, ATargetBehindALoopOfLinksIsRefusedBeforeTheLoggerIsAskedAndNamedAsALoop) {
  ASSERT_EQ(::symlink("loop-b.txt", folder_.File("loop-a.txt").c_str()), 0);
  ASSERT_EQ(::symlink("loop-a.txt", folder_.File("loop-b.txt").c_str()), 0);
  out_ = folder_.File("loop-a.txt");
  Serve(FineExample());
  const auto run = Readout({"--force"});
  EXPECT_EQ(run.Status, 10) << run.Err;
  const std::string first = platform::IoError::FromErrno(ELOOP).what();
  EXPECT_EQ(testsupport::FirstLine(run.Err), first);
  EXPECT_EQ(LineAfter(run.Err, first), "Soubor " + out_ + " nebyl zapsán: odkazy na cestě vedou ve smyčce.") << run.Err;
  EXPECT_TRUE(simulator_->ReceivedBytes().empty());
}

TEST_F(ReadoutCommand, OnAFullDiskTheOldFileSurvivesWholeAndNoTemporaryFileStays) {
  TERRGR_IN_PRIVATE_MOUNT_NAMESPACE();
  const std::string disk = folder_.File("disk");
  const testsupport::SmallDisk small(disk, 32 * 1024);
  if (!small.Mounted()) GTEST_SKIP() << testsupport::SmallDisk::Refusal();
  out_ = disk + "/mereni.txt";
  PutFile(out_, kOldContent, 0644);
  sim::Campaign large = sim::Simulator::DemoCampaign();
  large.Samples = 6000;  // 2000 rows of three sensors: far more than the disk holds
  Serve(large);
  const auto run = Readout({"--force"});
  EXPECT_EQ(run.Status, 10);
  EXPECT_TRUE(LineAfter(run.Err, platform::IoErrorMessage(platform::IoCode::DiskFull)).has_value()) << run.Err;
  EXPECT_EQ(Contents(disk), (std::map<std::string, OnDisk>{{"mereni.txt", File(kOldContent, 0644)}}));
}

// Whether a user other than root can open the device now: root passes over an exclusive flag, others
// do not. Empty when there is no such user to try with.
std::optional<bool> OpensAsNobody(const std::string& device) {
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr || getuid() != 0) return std::nullopt;
  chmod(device.c_str(), 0666);
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(2);
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    _exit(fd >= 0 ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) == 2) return std::nullopt;
  return WEXITSTATUS(status) == 0;
}

// A stop signal mid-block: the read-out stops, no file, 128 + signal, the port is free for anybody,
// and the next read-out waits out the rest of the block and succeeds.
TEST_F(ReadoutCommand, AStopSignalEndsTheReadoutWith128PlusSignalReleasesThePortAndTheNextReadoutSucceeds) {
  using namespace std::chrono_literals;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    std::filesystem::remove(out_);
    sim::Campaign campaign = FineExample();
    campaign.Mode = 1 | 16;  // sensor 1, one byte a sample
    // A block of two seconds, so that the signal lands inside it even on a machine that holds the
    // test up for a long while; the next answer comes unpaced.
    campaign.Samples = 1000;
    campaign.Block.assign(1000, 50);
    simulator_.emplace(campaign, sim::Faults{}, 2ms);
    simulator_->Start();

    testsupport::RunningCli cli({"readout", "--device", simulator_->SlavePath(), "--out", out_});
    for (int i = 0; i < 300 && simulator_->ReceivedBytes().empty(); ++i) std::this_thread::sleep_for(10ms);
    simulator_->SetPace({});
    std::this_thread::sleep_for(150ms);
    cli.Signal(signal);
    EXPECT_EQ(cli.Wait(20000), 128 + signal) << cli.Err();
    EXPECT_NE(cli.Err().find("Čtení dat přerušeno"), std::string::npos) << cli.Err();
    EXPECT_FALSE(std::filesystem::exists(out_));
    if (const auto opens = OpensAsNobody(simulator_->SlavePath())) {
      EXPECT_TRUE(*opens) << "the port stays exclusive";
    }

    const auto next = Readout();
    EXPECT_EQ(next.Status, 0) << next.Err;
    EXPECT_TRUE(std::filesystem::exists(out_));
  }
}

TEST_F(ReadoutCommand, AStandardOutputThatWentAwayStillGetsTheFileWritten) {
  using namespace std::chrono_literals;
  sim::Simulator& logger = simulator_.emplace(FineExample(), sim::Faults{}, 2ms);
  logger.Start();
  testsupport::RunningCli cli({"readout", "--device", logger.SlavePath(), "--out", out_});
  cli.CloseOutput();
  cli.Wait(5000);
  EXPECT_EQ(ReadBytes(out_), kFineExampleFile) << cli.Err();
}

// What `script` shows when the command runs in the terminal it makes, and the terminal's settings
// before and after it.
std::string RunInOwnTerminal(const std::string& command) {
  const std::string line = "stty -g; " + command + "; stty -g";
  const std::string shell = "script -qec '" + line + "' /dev/null 2>&1";
  FILE* pipe = popen(shell.c_str(), "r");
  if (pipe == nullptr) return {};
  std::string out;
  char buffer[4096];
  for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  pclose(pipe);
  return out;
}

TEST(ReadoutCommandTerminal, TheTerminalTheProgramRunsInIsRefusedUnderEveryNameAndLeftAsItWas) {
  ASSERT_EQ(system("command -v script >/dev/null"), 0) << "script(1) is missing (Debian package bsdutils)";
  const std::string cli = TERRGR_CLI_PATH;
  testsupport::TempFolder folder;
  for (const std::string name : {"/proc/self/fd/0", "/dev/stdout", "$(tty)"}) {
    SCOPED_TRACE(name);
    const std::string out = RunInOwnTerminal(cli + " readout --device " + name + " --out " + folder.File("out.txt"));
    // Only the very first line of output is kept: the resulting lines hold everything the terminal
    // showed.
    EXPECT_NE(out.find("je terminál, ve kterém program běží, program ho neotevře"), std::string::npos) << out;
    // The settings the terminal had before the command are the ones it has after it.
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = out.find('\n', start)) != std::string::npos; start = end + 1) {
      std::string text = out.substr(start, end - start);
      if (!text.empty() && text.back() == '\r') text.pop_back();
      lines.push_back(text);
    }
    ASSERT_GE(lines.size(), 2u) << out;
    EXPECT_EQ(lines.front(), lines.back()) << out;
  }
}

}  // namespace
