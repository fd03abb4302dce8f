// The save window: from the read-out window's button through the file dialog to the file's bytes and
// the grid, the overwrite question, and the records it refuses to save.

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <QAction>
#include <QTest>

#include "logger/Encodings.h"
#include "platform/files/TextFile.h"
#include "tests/support/DataFixtures.h"
#include "tests/support/PtyPair.h"
#include "tests/support/SmallDisk.h"
#include "tests/ui/ProgramFixture.h"
#include "ui/Unit4.h"
#include "ui/ViewerLaunch.h"

namespace {

using platform::qt::Widget;

using platform::BoxKind;
using platform::PromptEvent;

// The fine-resolution worked example: sensors 1, 2 and 4 from 2004-03-05 9:07 every 300 minutes; the
// seventh sample belongs to no row.
sim::Campaign FineExample() {
  // Three sensors recorded in fine resolution; the fourth column of the saved file still appears,
  // filled with zeros.
  sim::Campaign campaign;
  campaign.Mode = logger::ModeBits::Sensor1 | logger::ModeBits::Sensor2 | logger::ModeBits::Sensor4;
  campaign.Start = 1669507;
  campaign.Interval = 300;
  campaign.Samples = 7;
  // Fourteen bytes for seven samples, two bytes a sample. With three sensors a row takes three
  // samples, so seven samples give two whole rows and one sample left over, which the file and the
  // grid drop.
  campaign.Block = {0x00, 0x7B, 0x03, 0xE8, 0xFF, 0xFF, 0x00, 0x00, 0x01, 0x2C, 0x19, 0x99, 0x12, 0x34};
  return campaign;
}

// The file format the save must produce byte for byte: a fixed header, tab-separated cells, a bare
// carriage return ending each line, and all four sensor columns even when a sensor was not
// recorded. Readings are padded to width five, so " 12.3" and "  0.0" carry leading spaces while
// "6553.5" is wider.
const std::string FineExampleFile =
    "De-Me-Ro\tHo:Mi\tsnim1\tsnim2\tsnim3\tsnim4\r"
    "5.3.2004\t9:7\t 12.3\t100.0\t  0.0\t6553.5\r"
    "5.3.2004\t14:7\t  0.0\t 30.0\t  0.0\t655.3\r";

// One coarse sensor with this many rows.
sim::Campaign CoarseRows(std::uint16_t rows) {
  sim::Campaign campaign;
  campaign.Mode = logger::ModeBits::Sensor3 | logger::ModeBits::Coarse;
  campaign.Start = 0;
  // Starting at zero with a five-minute interval, row r shows minute 5·(r−1): row 1 is "0:0" and
  // row 5 is "0:20", which the longer-save test checks.
  campaign.Interval = 5;
  campaign.Samples = rows;
  return campaign;
}

// What the user met, one line a prompt, so that a test states a whole exchange as one list.
const std::string FileDialog = "file dialog";
// These strings are compared in order against what the scripted user met, so a failing test prints
// the whole exchange as a readable list.
const std::string Beep = "beep";

// Kind and button set go in as integers and the caption in brackets, so two boxes compare equal
// only when kind, caption, text and buttons all agree.
std::string Box(BoxKind kind, std::string_view caption, std::string_view text, platform::ButtonSet buttons) {
  return "box " + std::to_string(static_cast<int>(kind)) + " [" + std::string(caption) + "] " + std::string(text) +
         " buttons " + std::to_string(buttons);
}

// Keeps the order of the events, so a check also proves that the beep came before its box.
std::vector<std::string> SeenByUser(const std::vector<PromptEvent>& events) {
  std::vector<std::string> seen;
  for (const PromptEvent& event : events) {
    switch (event.What) {
      case PromptEvent::Type::FileDialog: seen.push_back(FileDialog); break;
      case PromptEvent::Type::Beep: seen.push_back(Beep); break;
      case PromptEvent::Type::Box:
        seen.push_back(Box(event.Box.Kind, event.Box.Caption, event.Box.Text, event.Box.Buttons));
        break;
    }
  }
  return seen;
}

// A times of zero or less gives an empty list.
std::vector<std::string> Repeated(int times, const std::vector<std::string>& round) {
  std::vector<std::string> all;
  for (int i = 0; i < times; ++i) all.insert(all.end(), round.begin(), round.end());
  return all;
}

// The overwrite question is a warning captioned "Warning" that offers only Yes and No.
const std::string OverwriteQuestion =
    Box(BoxKind::Warning, "Warning", ui::FileExistsOverwrite, platform::mbYes | platform::mbNo);

// Failures from the default handler carry the program's caption and only an OK button, with no
// beep recorded before them in the tests below.
std::string FailureBox(std::string_view text) { return Box(BoxKind::Failure, "TERRGR95", text, platform::mbOK); }

// Read in binary so the carriage returns survive the comparison; a file that cannot be opened
// reads as an empty string.
std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Each test gets its own temporary directory and a freshly started program from the base fixture.
class SaveWindowTest : public ProgramTest {
protected:
  // A read-out of the campaign through the read-out window; leaves its save button visible.
  void ReadOut(sim::Campaign campaign, sim::Faults faults = {}) {
    // StartLogger points "COM 1" at the new simulator's pseudo-terminal.
    StartLogger(std::move(campaign), faults);
    // The port is closed first so that the click opens it again and reaches the simulator just
    // started, not one from an earlier read-out.
    if (ui::Link->PortOpen()) ui::Link->CloseLoggerPort();
    ui::SDIAppForm->Show();
    Widget(ui::SDIAppForm->Button2).click();
  }

  // The save window's whole road: the read-out window's button shows it.
  void PressSave() { Widget(ui::Form2->Button1).click(); }

  // Reads every column of the row, so a blank row compares equal to six empty strings.
  [[nodiscard]] std::vector<std::string> GridRow(int row) const {
    std::vector<std::string> cells;
    for (int col = 0; col < grid.ColCount(); ++col) cells.push_back(grid.Cells(col, row));
    return cells;
  }

  // An empty name gives the folder itself with a trailing slash, as NamesIn uses it.
  [[nodiscard]] std::string SavePath(const std::string& name) const { return workDirectory_ + "/saves/" + name; }

  // Runs after the base constructor, so workDirectory_ is already the current directory.
  SaveWindowTest() { std::filesystem::create_directory(workDirectory_ + "/saves"); }

  // Bound after the base constructor has run ui::StartUp, and refers to the save window's grid for
  // the whole test.
  platform::TStringGrid& grid = ui::Form4->StringGrid1;
};

TEST_F(SaveWindowTest, ASaveWritesTheReadoutToTheChosenFileAndShowsTheFileAsReadBack) {
  ReadOut(FineExample());
  ASSERT_TRUE(Widget(ui::Form2->Button1).isVisible());
  // The file answer is queued before the press, since the dialog takes its answer from the script
  // while the click is still running.
  user.AnswerFile(SavePath("mereni.txt"));
  PressSave();

  EXPECT_EQ(FileBytes(SavePath("mereni.txt")), FineExampleFile);
  EXPECT_TRUE(ui::Form4->Visible());
  EXPECT_FALSE(ui::Form2->Visible());
  ASSERT_EQ(user.Events().size(), 1u);
  EXPECT_EQ(user.Events()[0].What, PromptEvent::Type::FileDialog);
  // The first dialog of a run starts with no name filled in.
  EXPECT_EQ(user.Events()[0].LastName, "");
  // The chosen file's folder is the current directory now.
  EXPECT_EQ(platform::CurrentDirectory(), workDirectory_ + "/saves");

  EXPECT_EQ(grid.ColCount(), 6);
  // Two data rows plus four: the header row and three blank rows, checked below.
  EXPECT_EQ(grid.RowCount(), 2 + 4);
  // The grid's header differs from the file's header line.
  EXPECT_EQ(GridRow(0), (std::vector<std::string>{"Datum", "Cas", "Snimac1", "Snimac2", "Snimac3", "Snimac4"}));
  EXPECT_EQ(GridRow(1), (std::vector<std::string>{"5.3.2004", "9:7", " 12.3", "100.0", "  0.0", "6553.5"}));
  EXPECT_EQ(GridRow(2), (std::vector<std::string>{"5.3.2004", "14:7", "  0.0", " 30.0", "  0.0", "655.3"}));
  for (int row = 3; row <= 5; ++row) EXPECT_EQ(GridRow(row), std::vector<std::string>(6)) << row;
  // The header cell is not editable, so the grid is read-only at least there.
  EXPECT_FALSE(Widget(grid).model()->flags(Widget(grid).model()->index(0, 0)).testFlag(Qt::ItemIsEditable));
}

TEST_F(SaveWindowTest, ComingBackToTheSaveWindowAsksAgainAndSavesTheSameReadoutOnceMore) {
  ReadOut(FineExample());
  user.AnswerFile(SavePath("first.txt"));
  PressSave();
  // The main window is activated first so that activating the save window afterwards counts as a
  // new activation, which runs the dialog and the save again.
  Widget(*ui::SDIAppForm).activateWindow();
  QTest::qWait(20);
  user.ClearEvents();
  user.AnswerFile(SavePath("second.txt"));
  Widget(*ui::Form4).activateWindow();
  QTest::qWait(20);

  ASSERT_EQ(user.Events().size(), 1u);
  // The dialog starts with the name chosen last time.
  EXPECT_EQ(user.Events()[0].LastName, SavePath("first.txt"));
  EXPECT_EQ(FileBytes(SavePath("second.txt")), FineExampleFile);
}

TEST_F(SaveWindowTest, ACancelledDialogIsRefusedWithAPlainBoxUntilAFileIsChosen) {
  ReadOut(FineExample());
  // Each empty answer is a cancelled dialog; the fourth answer is the file actually chosen.
  for (int i = 0; i < 3; ++i) user.AnswerFile(std::nullopt);
  user.AnswerFile(SavePath("mereni.txt"));
  PressSave();

  std::vector<std::string> expected =
      Repeated(3, {FileDialog, Beep, Box(BoxKind::Plain, "TERRGR95", ui::FileMustBeCreated, platform::mbOK)});
  expected.push_back(FileDialog);
  EXPECT_EQ(SeenByUser(user.Events()), expected);
  EXPECT_EQ(FileBytes(SavePath("mereni.txt")), FineExampleFile);
}

// A stop request (a signal, the session's end) ends the dialog as a cancel would; the loop that
// refuses the user's own cancel stops asking, nothing is written and the run ends.
TEST_F(SaveWindowTest, AStopRequestWithTheFileDialogOpenEndsTheChoiceAndSavesNothing) {
  ReadOut(FineExample());
  // EndRun is called while the dialog is open, as a signal or the end of the session would.
  user.DuringFileDialog = [] { platform::Application::EndRun(); };
  user.AnswerFile(std::nullopt);
  PressSave();

  EXPECT_EQ(SeenByUser(user.Events()), std::vector<std::string>{FileDialog});
  EXPECT_TRUE(platform::Application::RunEnding());
  // Nothing was created in the saves folder, not even a partial file.
  EXPECT_TRUE(std::filesystem::is_empty(workDirectory_ + "/saves"));
}

// Enter presses the focused button on every system; after a read-out that is "ULOŽIT  DATA".
TEST_F(SaveWindowTest, AfterAReadoutEnterPressesTheSaveButton) {
  ReadOut(FineExample());
  ASSERT_TRUE(Widget(ui::Form2->Button1).isVisible());
  // The save button has the focus after a read-out, which is why Enter reaches it.
  EXPECT_TRUE(Widget(ui::Form2->Button1).hasFocus());
  user.AnswerFile(SavePath("mereni.txt"));
  QTest::keyClick(&Widget(ui::Form2->Button1), Qt::Key_Return);
  EXPECT_EQ(FileBytes(SavePath("mereni.txt")), FineExampleFile);
}

TEST_F(SaveWindowTest, AnExistingFileIsReplacedOnlyAfterYesWhileNoAndTheCloseBoxAskAgain) {
  const std::string existing = SavePath("stary.txt");
  // Five hundred and two bytes, longer than the new content, so a write that did not truncate
  // would leave a tail of x's.
  const std::string earlier = std::string(500, 'x') + "\r\n";
  platform::WriteWholeText(existing, earlier);
  ReadOut(FineExample());
  std::vector<std::string> contentDuringBoxes;
  // Records the target's bytes while each box is up, proving nothing is written before Yes.
  user.DuringBox = [&](const platform::BoxRequest&) { contentDuringBoxes.push_back(FileBytes(existing)); };
  // No and Cancel (the close box) each lead back to the dialog; only the third round's Yes
  // replaces the file.
  for (int answer : {platform::mrNo, platform::mrCancel, platform::mrYes}) {
    user.AnswerFile(existing);
    user.AnswerBox(answer);
  }
  PressSave();

  EXPECT_EQ(SeenByUser(user.Events()), Repeated(3, {FileDialog, Beep, OverwriteQuestion}));
  EXPECT_EQ(contentDuringBoxes, std::vector<std::string>(3, earlier));
  // The whole earlier content is gone, not only the part the new one covers.
  EXPECT_EQ(FileBytes(existing), FineExampleFile);
}

TEST_F(SaveWindowTest, ARecordLeftByAReadoutThatDidNotCompleteIsNotSaved) {
  ReadOut(FineExample());
  user.AnswerFile(SavePath("mereni.txt"));
  PressSave();
  // A bad checksum leaves the record incomplete while the save from the first read-out stays on
  // screen.
  ReadOut(CoarseRows(3), {.WrongSum = true});
  ASSERT_FALSE(ui::Readout.LastReadoutCompleted);
  user.ClearEvents();
  Widget(*ui::Form4).activateWindow();
  QTest::qWait(20);

  EXPECT_EQ(SeenByUser(user.Events()),
            (std::vector<std::string>{
                Beep, Box(BoxKind::Plain, "TERRGR95", "POSLEDNÍ ČTENÍ DAT NEBYLO ÚPLNÉ!", platform::mbOK)}));
  EXPECT_EQ(FileBytes(SavePath("mereni.txt")), FineExampleFile);
  // The grid still holds the first save: six rows, and column 3 of row 2 is the second sensor's
  // 30.0.
  EXPECT_EQ(grid.RowCount(), 6);
  EXPECT_EQ(grid.Cells(3, 2), " 30.0");
}

TEST_F(SaveWindowTest, WithNoSensorRecordedTheUserIsToldBeforeAnyFileIsChosenOrTouched) {
  const std::string existing = SavePath("mereni.txt");
  platform::WriteWholeText(existing, "keep me");
  sim::Campaign noSensor = CoarseRows(5);
  // The coarse bit alone, so no sensor was recorded.
  noSensor.Mode = logger::ModeBits::Coarse;
  ReadOut(noSensor);
  ASSERT_TRUE(Widget(ui::Form2->Button1).isVisible());
  PressSave();

  // The refusal comes before any file dialog: the events hold no dialog.
  EXPECT_EQ(SeenByUser(user.Events()),
            (std::vector<std::string>{Beep, Box(BoxKind::Plain, "TERRGR95", "POČET SNIMAČů JE NULA!", platform::mbOK)}));
  EXPECT_EQ(FileBytes(existing), "keep me");
  EXPECT_EQ(grid.RowCount(), 5);  // as created: never filled
}

TEST_F(SaveWindowTest, RowsOfAnEarlierLongerSaveAreCleared) {
  ReadOut(CoarseRows(5));
  user.AnswerFile(SavePath("dlouhy.txt"));
  PressSave();
  ASSERT_EQ(grid.RowCount(), 5 + 4);
  // The fifth data row is at minute 20, from the five-minute interval.
  ASSERT_EQ(grid.Cells(1, 5), "0:20");

  ReadOut(CoarseRows(1));
  user.AnswerFile(SavePath("kratky.txt"));
  PressSave();
  // The grid shrinks to one data row and four more, and rows 2 to 4, filled by the longer save,
  // are now blank.
  EXPECT_EQ(grid.RowCount(), 1 + 4);
  EXPECT_EQ(grid.Cells(1, 1), "0:0");
  for (int row = 2; row <= 4; ++row) EXPECT_EQ(GridRow(row), std::vector<std::string>(6)) << row;
}

TEST_F(SaveWindowTest, SensorsWithoutAWholeRowGiveTheHeaderLineAloneAndNoDataRows) {
  sim::Campaign twoSamplesThreeSensors = CoarseRows(2);
  twoSamplesThreeSensors.Mode = logger::ModeBits::Sensor1 | logger::ModeBits::Sensor2 | logger::ModeBits::Sensor3;
  ReadOut(twoSamplesThreeSensors);
  user.AnswerFile(SavePath("prazdny.txt"));
  PressSave();
  // Two samples cannot fill a row of three sensors, so the file holds only the header line.
  EXPECT_EQ(FileBytes(SavePath("prazdny.txt")), "De-Me-Ro\tHo:Mi\tsnim1\tsnim2\tsnim3\tsnim4\r");
  // No data rows: just the four rows the grid has besides data.
  EXPECT_EQ(grid.RowCount(), 4);
  EXPECT_EQ(grid.Cells(0, 0), "Datum");
  EXPECT_EQ(SeenByUser(user.Events()), std::vector<std::string>{FileDialog});
}

TEST_F(SaveWindowTest, AFileThatCannotBeCreatedEndsTheSaveInTheDefaultHandlerWithTheGridUnchanged) {
  ReadOut(FineExample());
  user.AnswerFile(workDirectory_ + "/no-such-folder/mereni.txt");
  PressSave();
  // No beep comes before this failure box, unlike the overwrite question.
  EXPECT_EQ(SeenByUser(user.Events()),
            (std::vector<std::string>{FileDialog, FailureBox(platform::FailureText("Invalid filename"))}));
  EXPECT_EQ(grid.RowCount(), 5);
  // The save does not create missing folders.
  EXPECT_FALSE(std::filesystem::exists(workDirectory_ + "/no-such-folder"));
}

// Everything in a folder by name: a temporary file left behind shows too.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST_F(SaveWindowTest, ATargetThatMayNotBeReplacedShowsAccessDeniedAndStaysAsItWas) {
  const std::string earlier = "an older file of the user's\r";
  const std::string protectedFile = SavePath("chraneny.txt");
  platform::WriteWholeText(protectedFile, earlier);
  // A mode of 0444 makes the file read-only.
  ASSERT_EQ(::chmod(protectedFile.c_str(), 0444), 0);  // refused even for root, as a read-only file is
  const std::string fifo = SavePath("roura");
  // A named pipe is a second target that may not be replaced.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
  for (const std::string& target : {protectedFile, fifo}) {
    SCOPED_TRACE(target);
    // The save window is closed before each pass so that each one starts with it shut.
    ui::Form4->Close();
    ReadOut(FineExample());
    user.ClearEvents();
    user.AnswerFile(target);
    user.AnswerBox(platform::mrYes);
    PressSave();
    EXPECT_EQ(SeenByUser(user.Events()),
              (std::vector<std::string>{FileDialog, Beep, OverwriteQuestion, FailureBox("File access denied.")}));
    EXPECT_EQ(grid.RowCount(), 5);  // as created: never filled
  }
  EXPECT_EQ(FileBytes(protectedFile), earlier);
  struct stat info {};
  ASSERT_EQ(::lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
  // Exactly the two names remain, so the failed saves left no temporary file beside them.
  EXPECT_EQ(NamesIn(SavePath("")), (std::vector<std::string>{"chraneny.txt", "roura"}));
}

TEST_F(SaveWindowTest, OnAFullDiskTheSaveShowsDiskFullAndTheOldFileSurvivesWhole) {
  // The small disk is mounted in a private mount namespace; where mounting is refused the test is
  // skipped.
  TERRGR_IN_PRIVATE_MOUNT_NAMESPACE();
  const std::string disk = workDirectory_ + "/disk";
  const testsupport::SmallDisk small(disk, 32 * 1024);
  if (!small.Mounted()) GTEST_SKIP() << testsupport::SmallDisk::Refusal();
  const std::string existing = disk + "/mereni.txt";
  const std::string earlier = std::string(500, 'x') + "\r";
  platform::WriteWholeText(existing, earlier);
  // Four thousand rows are far more than the 32 KiB disk holds, so the write fails partway.
  ReadOut(CoarseRows(4000));  // about 150 KB of rows: far more than the disk holds
  user.AnswerFile(existing);
  user.AnswerBox(platform::mrYes);
  PressSave();

  EXPECT_EQ(SeenByUser(user.Events()),
            (std::vector<std::string>{
                FileDialog, Beep, OverwriteQuestion,
                FailureBox(platform::FailureText(platform::IoErrorMessage(platform::IoCode::DiskFull)))}));
  // The old file is intact, so the new content was not written over it in place.
  EXPECT_EQ(FileBytes(existing), earlier);
  // No temporary file was left on the full disk.
  EXPECT_EQ(NamesIn(disk), std::vector<std::string>{"mereni.txt"});
  EXPECT_EQ(grid.RowCount(), 5);
  // Out of the folder before the disk goes: the dialog made it the current directory.
  platform::ChangeDirectory(workDirectory_);
}

}  // namespace

namespace {

TEST(ViewerLaunch, TheViewerIsFoundBesideTheProgramThenInItsBuildTreeThenOnThePath) {
  const testsupport::ScratchFolder scratch;
  const std::filesystem::path top = scratch.Path();
  // Makes an executable shell stub named terramigraph-view in the given folder and returns its
  // path.
  const auto program = [&](const std::filesystem::path& folder) {
    std::filesystem::create_directories(folder);
    const std::filesystem::path file = folder / "terramigraph-view";
    std::ofstream(file) << "#!/bin/sh\n";
    std::filesystem::permissions(file, std::filesystem::perms::owner_all);
    return file.string();
  };
  const std::string onPath = program(top / "bin");
  const testsupport::ScopedEnv path("PATH", (top / "bin").string());
  const std::string beside = program(top / "installed");
  std::filesystem::create_directories(top / "tree" / "ui");
  // CMakeCache.txt marks "tree" as a build tree; "no-tree" has a viewer folder but no cache, so
  // its viewer is passed over.
  std::ofstream((top / "tree" / "CMakeCache.txt").string()) << "";
  const std::string built = program(top / "tree" / "viewer");
  std::filesystem::create_directories(top / "no-tree" / "ui");
  program(top / "no-tree" / "viewer");
  struct Case {
    std::filesystem::path Own;
    std::string Found;
  };
  // Beside the program comes first; a ui folder inside a build tree finds the tree's viewer
  // folder; anything else falls back to the copy on PATH.
  const Case cases[] = {
      {top / "installed", beside},
      {top / "tree" / "ui", built},
      {top / "no-tree" / "ui", onPath},
      {top / "elsewhere", onPath},
  };
  for (const Case& c : cases) EXPECT_EQ(ui::ViewerProgramFor(c.Own.string()), c.Found) << c.Own;
  // With the PATH copy gone, a program outside any tree finds no viewer and gets an empty string.
  std::filesystem::remove((top / "bin" / "terramigraph-view"));
  EXPECT_EQ(ui::ViewerProgramFor((top / "elsewhere").string()), "");
}

TEST(ViewerLaunch, AFileNameThatIsNotUtf8ReachesTheViewerByteForByte) {
  const std::string name = "/tmp/měření\xff\xfe.txt";
  // The name follows "--" so it cannot be read as an option, and its invalid bytes pass unchanged.
  EXPECT_EQ(ui::ViewerArguments(name), (std::vector<std::string>{"--", name}));
}

// The grid's context menu starts the viewer on the file just saved: the program found on PATH here,
// since none lies beside the test. Without a viewer anywhere the user is told.
TEST_F(SaveWindowTest, TheGridsContextMenuOpensTheSavedFileInTheViewer) {
  const QList<QAction*> actions = Widget(grid).actions();
  ASSERT_EQ(actions.size(), 1);
  QAction* openInChart = actions[0];
  EXPECT_EQ(openInChart->text(), QStringLiteral("Otevřít v grafu"));
  EXPECT_EQ(Widget(grid).contextMenuPolicy(), Qt::ActionsContextMenu);
  // The only action stays disabled until a save has produced a file to open.
  EXPECT_FALSE(openInChart->isEnabled());

  ReadOut(FineExample());
  // A name beginning with a dash tests that the viewer receives it as a path and not as an option.
  user.AnswerFile(SavePath("-mereni.txt"));
  PressSave();
  ASSERT_TRUE(openInChart->isEnabled());

  const std::string bin = workDirectory_ + "/bin";
  std::filesystem::create_directory(bin);
  const char* oldPath = std::getenv("PATH");
  const std::string savedPath = oldPath == nullptr ? "" : oldPath;
  // PATH holds only an empty folder, so the first trigger finds no viewer and the user is told.
  setenv("PATH", bin.c_str(), 1);

  openInChart->trigger();
  ASSERT_EQ(user.Boxes().size(), 1u);
  EXPECT_EQ(user.Boxes()[0].Text, ui::ViewerNotStarted);

  const std::string viewer = bin + "/terramigraph-view";
  // The stub writes its arguments to a temporary file and renames it, so the .args file appears
  // only once complete.
  std::ofstream(viewer) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$0.args.tmp\" && /bin/mv \"$0.args.tmp\" \"$0.args\"\n";
  std::filesystem::permissions(viewer, std::filesystem::perms::owner_all);
  openInChart->trigger();
  setenv("PATH", savedPath.c_str(), 1);
  // The second trigger found the viewer and raised no further box.
  EXPECT_EQ(user.Boxes().size(), 1u);
  // The viewer runs as a separate process, so the test waits up to five seconds for its output.
  EXPECT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(viewer + ".args"); }, 5000));
  // The path as one argument after "--": a name beginning with a dash is no option.
  EXPECT_EQ(FileBytes(viewer + ".args"), "--\n" + SavePath("-mereni.txt") + "\n");
}

}  // namespace
