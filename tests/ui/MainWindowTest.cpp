// The main window: start-up, the port box and nastav.txt, opening the link for the working windows.

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <QApplication>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTest>

#include "logger/Notices.h"
#include "tests/support/PtyPair.h"
#include "tests/support/RefusingLineSettings.h"
#include "tests/ui/ProgramFixture.h"
#include "ui/Unit1.h"
#include "ui/Unit4.h"

namespace {

using platform::qt::Widget;

using platform::BoxKind;

// After the fixture's start-up, the main form is the application's main form, the four forms carry
// their captions and are all hidden, the link is closed, and the port box shows "COM 1".
TEST_F(ProgramTest, StartUpCreatesEveryWindowHiddenWithTheMainWindowFirst) {
  EXPECT_EQ(platform::Application::MainForm(), ui::SDIAppForm);
  EXPECT_EQ(platform::Application::Title(), "TERRGR95");
  EXPECT_EQ(ui::SDIAppForm->Caption(), "TERRAMIGRAPH");
  EXPECT_EQ(ui::Form1->Caption(), "NASTAVENÍ");
  EXPECT_EQ(ui::Form2->Caption(), "ČTENÍ DAT");
  EXPECT_EQ(ui::Form4->Caption(), "ULOŽENÍ");
  for (platform::TForm* form : {static_cast<platform::TForm*>(ui::SDIAppForm),
                                static_cast<platform::TForm*>(ui::Form1),
                                static_cast<platform::TForm*>(ui::Form2),
                                static_cast<platform::TForm*>(ui::Form4)}) {
    EXPECT_FALSE(form->Visible());
  }
  EXPECT_FALSE(ui::Link->PortOpen());
  EXPECT_EQ(ui::SDIAppForm->ComboBox1.Text(), "COM 1");
}

// With no nastav.txt, the box keeps "COM 1" and no file is made until a change. The first Down
// press writes exactly "COM 2" into the work directory's file, opens no link and raises no prompt.
TEST_F(ProgramTest, WithoutAPortFileTheBoxKeepsCom1AndTheFirstChangeCreatesTheFile) {
  ShowMainWindow();
  EXPECT_EQ(ui::SDIAppForm->ComboBox1.Text(), "COM 1");
  EXPECT_FALSE(std::filesystem::exists(PortFilePath()));
  EXPECT_EQ(ui::PortFileDirectory, workDirectory_);
  QTest::keyClick(&Widget(ui::SDIAppForm->ComboBox1), Qt::Key_Down);
  EXPECT_EQ(PortFileBytes(), "COM 2");
  EXPECT_FALSE(ui::Link->PortOpen());
  EXPECT_TRUE(user.Events().empty());
}

TEST_F(ProgramTest, ActivationPutsThePortFilesTextIntoTheBoxWithoutWritingOrOpening) {
  struct Case {
    std::string Bytes;
    std::string Text;
  };
  // Reading stops at a carriage return or at 0x1A, but a bare line feed stays in the text, so "COM
  // 2\n" keeps its '\n'. An empty file gives an empty box.
  const Case cases[] = {
      {"COM 3", "COM 3"},
      {"COM 2\r\nmore text", "COM 2"},
      {"COM 2\n", "COM 2\n"},
      {"COM 4\x1a" "after the end", "COM 4"},
      {"", ""},
  };
  for (const Case& c : cases) {
    WritePortFile(c.Bytes);
    ui::SDIAppForm->FormActivate();
    EXPECT_EQ(ui::SDIAppForm->ComboBox1.Text(), c.Text);
    // Activation only reads the file: its bytes are unchanged after every case.
    EXPECT_EQ(PortFileBytes(), c.Bytes);
  }
  EXPECT_FALSE(ui::Link->PortOpen());
  EXPECT_TRUE(user.Events().empty());
}

// "COM 3" in the port file leads to the device named by TERRGR_COM3, which does not exist, so
// neither button shows its window. The events start with a beep followed by the Error box, which
// names that device and offers only Abort. After the text is set to "COM 1", Button1 opens the
// link and shows Form1 with no prompt.
TEST_F(ProgramTest, ButtonsOpenTheLinkOnTheBoxTextOrReportThatThePortDidNotConnect) {
  StartLogger(sim::Simulator::DemoCampaign());
  WritePortFile("COM 3");  // names a path that does not exist
  ShowMainWindow();
  Widget(ui::SDIAppForm->Button1).click();
  EXPECT_FALSE(ui::Form1->Visible());
  Widget(ui::SDIAppForm->Button2).click();
  EXPECT_FALSE(ui::Form2->Visible());
  ASSERT_EQ(user.Events().size(), 4u);
  EXPECT_EQ(user.Events()[0].What, platform::PromptEvent::Type::Beep);
  const platform::BoxRequest& box = user.Events()[1].Box;
  EXPECT_EQ(box.Kind, BoxKind::Error);
  EXPECT_EQ(box.Caption, "Error");
  EXPECT_EQ(box.Text, std::string(logger::notices::PortNotConnected) + "\nZařízení " + std::getenv("TERRGR_COM3") +
                          " neexistuje: připojte logger, nebo nastavte proměnnou TERRGR_COM3 na jeho zařízení.");
  EXPECT_EQ(box.Buttons, platform::mbAbort);

  user.ClearEvents();
  ui::SDIAppForm->ComboBox1.SetText("COM 1");
  Widget(ui::SDIAppForm->Button1).click();
  EXPECT_TRUE(ui::Link->PortOpen());
  EXPECT_TRUE(ui::Form1->Visible());
  EXPECT_TRUE(user.Events().empty());
}

// Trace: the link is open on "COM 1". Backspace gives "COM ", the reopening fails, and one box and
// one beep follow. Typing '3' gives "COM 3": with the link now closed, the keystroke only writes
// the file, and no second box or beep comes.
TEST_F(ProgramTest, TypingWhileTheLinkIsOpenReopensItAtEveryKeystrokeAndReportsTheFirstFailureOnce) {
  StartLogger(sim::Simulator::DemoCampaign());
  ShowMainWindow();
  Widget(ui::SDIAppForm->Button1).click();
  ASSERT_TRUE(ui::Link->PortOpen());
  QLineEdit* edit = Widget(ui::SDIAppForm->ComboBox1).lineEdit();
  edit->end(false);
  QTest::keyClick(edit, Qt::Key_Backspace);  // "COM ": the reopening fails
  QTest::keyClick(edit, Qt::Key_3);          // "COM 3": the link is closed now; only the file
  EXPECT_FALSE(ui::Link->PortOpen());
  EXPECT_EQ(PortFileBytes(), "COM 3");
  ASSERT_EQ(user.Boxes().size(), 1u);
  EXPECT_EQ(user.Boxes()[0].Text, std::string(logger::notices::PortNotConnected) +
                                      "\n„COM “ neoznačuje žádný port: zadejte „COM 1“ až „COM 4“.");
  EXPECT_EQ(user.Beeps(), 1);
}

// setCurrentIndex(1) and then Up brings the box back to "COM 1", so the link is reopened on a
// working port without any box.
TEST_F(ProgramTest, AChoiceThatKeepsAWorkingPortReopensTheLinkSilently) {
  StartLogger(sim::Simulator::DemoCampaign());
  ShowMainWindow();
  Widget(ui::SDIAppForm->Button1).click();
  Widget(ui::SDIAppForm->ComboBox1).setCurrentIndex(1);
  QTest::keyClick(&Widget(ui::SDIAppForm->ComboBox1), Qt::Key_Up);  // back to "COM 1"
  EXPECT_TRUE(ui::Link->PortOpen());
  EXPECT_EQ(PortFileBytes(), "COM 1");
  EXPECT_TRUE(user.Boxes().empty());
}

TEST_F(ProgramTest, AFailedWriteOfThePortFileShowsTheIoErrorAndLeavesTheLinkOnTheOldPort) {
  StartLogger(sim::Simulator::DemoCampaign());
  ShowMainWindow();
  Widget(ui::SDIAppForm->Button1).click();
  ASSERT_TRUE(ui::Link->PortOpen());
  // A folder at the port file's path makes the write fail.
  std::filesystem::create_directory(PortFilePath());  // fails for root too
  QTest::keyClick(&Widget(ui::SDIAppForm->ComboBox1), Qt::Key_Down);
  EXPECT_EQ(ui::SDIAppForm->ComboBox1.Text(), "COM 2");
  EXPECT_TRUE(ui::Link->PortOpen());  // still on COM 1: "COM 2" would not have opened
  ASSERT_EQ(user.Boxes().size(), 1u);
  EXPECT_EQ(user.Boxes()[0].Kind, BoxKind::Failure);
  EXPECT_EQ(user.Boxes()[0].Caption, "TERRGR95");
  EXPECT_EQ(user.Boxes()[0].Text, "File access denied.");  // a folder where the file should be
  // The next button opens the port the box shows, not the old one.
  user.ClearEvents();
  Widget(ui::SDIAppForm->Button1).click();
  EXPECT_FALSE(ui::Link->PortOpen());
  ASSERT_EQ(user.Boxes().size(), 1u);
  EXPECT_TRUE(user.Boxes()[0].Text.starts_with(logger::notices::PortNotConnected)) << user.Boxes()[0].Text;
}

// Each case puts a FIFO or a character device at the port file's path and expects it to be ignored
// at activation and refused when the port changes, with the node left as it was. A case that
// cannot be made is noted and skipped; the skip is reported after the loop, so the other case
// still runs.
TEST_F(ProgramTest, APortFileThatIsNoRegularFileCountsAsNoneAtStartAndIsRefusedAtAChange) {
  struct Case {
    const char* what;
    bool (*make)(const char* path);
    bool (*stillThere)(const struct stat& info);
  };
  const Case cases[] = {
      {"a FIFO", [](const char* path) { return ::mkfifo(path, 0666) == 0; },
       [](const struct stat& info) { return S_ISFIFO(info.st_mode); }},
      // The null device's numbers, in the test's own folder.
      {"a device node", [](const char* path) { return ::mknod(path, S_IFCHR | 0666, makedev(1, 3)) == 0; },
       [](const struct stat& info) { return S_ISCHR(info.st_mode); }},
  };
  std::string notMade;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(PortFilePath());
    if (!c.make(PortFilePath().c_str())) {
      notMade = std::string(c.what) + ": " + std::strerror(errno);
      continue;
    }
    user.ClearEvents();
    // Each case starts from the first item and the text "COM 1", so its expectations do not depend
    // on the case before it.
    Widget(ui::SDIAppForm->ComboBox1).setCurrentIndex(0);
    ui::SDIAppForm->ComboBox1.SetText("COM 1");
    // Opening a FIFO the blocking way would wait here for good: the alarm ends such a run instead
    // of hanging it, a generous bound for what takes milliseconds.
    ::alarm(10);
    ui::SDIAppForm->FormActivate();
    ShowMainWindow();
    EXPECT_TRUE(ui::SDIAppForm->Visible());
    EXPECT_EQ(ui::SDIAppForm->ComboBox1.Text(), "COM 1");
    EXPECT_TRUE(user.Events().empty());

    QTest::keyClick(&Widget(ui::SDIAppForm->ComboBox1), Qt::Key_Down);
    ::alarm(0);
    EXPECT_EQ(ui::SDIAppForm->ComboBox1.Text(), "COM 2");
    ASSERT_EQ(user.Boxes().size(), 1u);
    EXPECT_EQ(user.Boxes()[0].Kind, BoxKind::Failure);
    EXPECT_EQ(user.Boxes()[0].Text, "File access denied.");
    struct stat info {};
    // lstat reads the node at the path itself, confirming that the FIFO or device was not replaced
    // by a regular file.
    ASSERT_EQ(::lstat(PortFilePath().c_str(), &info), 0);
    EXPECT_TRUE(c.stillThere(info));
  }
  if (!notMade.empty()) GTEST_SKIP() << "cannot be made here (mknod needs root): " << notMade;
}

// The open dialog's choice moves the current directory to `other`. Closing the active Form1 brings
// the main window to front, and its activation reads other/nastav.txt into the box and makes
// `other` the port file's folder. The Up press then writes "COM 3" there and creates no file in
// the first folder.
TEST_F(ProgramTest, TheMainWindowFollowsTheCurrentDirectoryToItsNextActivation) {
  ShowMainWindow();
  const std::string other = workDirectory_ + "/other";
  std::filesystem::create_directory(other);
  platform::WriteWholeText(other + "/nastav.txt", "COM 4");
  user.AnswerFile(other + "/export.txt");
  platform::TOpenDialog dialog;
  dialog.Execute();
  ui::Form1->Show();
  ui::Form1->Close();  // the active window closes: the main window comes to front
  EXPECT_EQ(ui::PortFileDirectory, other);
  EXPECT_EQ(ui::SDIAppForm->ComboBox1.Text(), "COM 4");
  // The list follows the file's text: one step up from "COM 4".
  QTest::keyClick(&Widget(ui::SDIAppForm->ComboBox1), Qt::Key_Up);
  EXPECT_EQ(platform::ReadFirstLine(other + "/nastav.txt"), "COM 3");
  EXPECT_FALSE(std::filesystem::exists(PortFilePath()));
}

// The box and the port in use never disagree: after the save dialog moved to a folder whose
// nastav.txt names another port, the next read-out comes from the port the box shows.
TEST_F(ProgramTest, TheNextReadoutComesFromThePortTheBoxShowsAfterItTookAnotherFoldersPortFile) {
  // The two campaigns differ only in their sample count, 20 against 30, so the readout count shows
  // which simulator answered: `first` is reached through the fixture's logger and `second` through
  // TERRGR_COM2.
  sim::Campaign first = sim::Simulator::DemoCampaign();
  first.Mode = logger::ModeBits::Sensor1;
  first.Samples = 20;
  sim::Campaign second = first;
  second.Samples = 30;
  StartLogger(first);
  sim::Simulator com2(second);
  com2.Start();
  setenv("TERRGR_COM2", com2.SlavePath().c_str(), 1);
  ShowMainWindow();
  Widget(ui::SDIAppForm->Button2).click();
  EXPECT_EQ(ui::Readout.Count, 20);
  ui::Form2->Close();

  const std::string other = workDirectory_ + "/other";
  std::filesystem::create_directory(other);
  platform::WriteWholeText(other + "/nastav.txt", "COM 2");
  user.AnswerFile(other + "/export.txt");
  platform::TOpenDialog dialog;
  dialog.Execute();
  ui::Form1->Show();
  ui::Form1->Close();
  ASSERT_EQ(ui::SDIAppForm->ComboBox1.Text(), "COM 2");
  Widget(ui::SDIAppForm->Button2).click();
  EXPECT_EQ(ui::Readout.Count, 30) << "read from the port the box shows";
  EXPECT_EQ(ui::Link->PortText(), "COM 2");
  EXPECT_TRUE(user.Boxes().empty()) << user.Boxes()[0].Text;
  ui::Form2->Close();
  // TERRGR_COM2 is pointed back at a missing path because setenv changes the environment for the
  // rest of the process.
  setenv("TERRGR_COM2", "/nonexistent/terrgr-com2", 1);
}

TEST_F(ProgramTest, TheEndOfTheRunClosesAnOpenLink) {
  StartLogger(sim::Simulator::DemoCampaign());
  ShowMainWindow();
  Widget(ui::SDIAppForm->Button1).click();
  ASSERT_TRUE(ui::Link->PortOpen());
  // ui::Finish is the run's end; an open link must be closed by it.
  ui::Finish();
  EXPECT_FALSE(ui::Link->PortOpen());
}

TEST_F(ProgramTest, ThePortBoxSaysWhichDeviceFailedAndWhyAndListsThePortFilesBadLines) {
  const testsupport::ScopedEnv config("XDG_CONFIG_HOME", workDirectory_ + "/cfg");
  const testsupport::ScopedEnv com2("TERRGR_COM2", "");
  std::filesystem::create_directories(workDirectory_ + "/cfg/terramigraph");
  const std::string portFile = workDirectory_ + "/cfg/terramigraph/ports.conf";
  platform::WriteWholeText(portFile, "COM 2 = /nonexistent/terrgr-by-file\nCOM 3 /dev/ttyUSB0\n");
  WritePortFile("COM 2");
  ShowMainWindow();
  Widget(ui::SDIAppForm->Button2).click();
  EXPECT_FALSE(ui::Form2->Visible());
  ASSERT_EQ(user.Boxes().size(), 1u);
  EXPECT_EQ(user.Boxes()[0].Text,
            std::string(logger::notices::PortNotConnected) +
                "\nZařízení /nonexistent/terrgr-by-file neexistuje: připojte logger, nebo opravte řádek 1 souboru " +
                portFile + ".\n" + portFile + ":2: chybí „=“, řádek má tvar „COM n = zařízení“");
}

TEST_F(ProgramTest, AConfigurationThatFailsIsNamedSoAndTheLinkKeepsTheDeviceAsBefore) {
  StartLogger(sim::Simulator::DemoCampaign());
  // The refusing line settings make configuring the port fail while the device itself is still
  // obtained. That is why the link stays open, and why Button1 afterwards shows Form1 with no
  // further box.
  ui::Link.emplace(std::make_unique<testsupport::RefusingLineSettings>());
  ShowMainWindow();
  Widget(ui::SDIAppForm->Button2).click();
  EXPECT_FALSE(ui::Form2->Visible());
  EXPECT_TRUE(ui::Link->PortOpen());
  ASSERT_EQ(user.Boxes().size(), 1u);
  EXPECT_EQ(user.Boxes()[0].Text, std::string(logger::notices::PortNotConnected) + "\nPort " +
                                      std::getenv("TERRGR_COM1") +
                                      " nelze nastavit na 1200 Bd, 8 bitů, bez parity, 1 stop bit.");
  // The device stays obtained: the second press shows the window without a new attempt.
  Widget(ui::SDIAppForm->Button1).click();
  EXPECT_TRUE(ui::Form1->Visible());
  EXPECT_EQ(user.Boxes().size(), 1u);
}

TEST_F(ProgramTest, ThePortBoxTooltipNamesTheDeviceItsTextLeadsToWhenItShows) {
  StartLogger(sim::Simulator::DemoCampaign());
  ShowMainWindow();
  auto tooltip = [] {
    // A ToolTip help event is sent straight to the box, so the tooltip text is computed without a
    // real hover.
    QHelpEvent hover(QEvent::ToolTip, QPoint(5, 5), Widget(ui::SDIAppForm->ComboBox1).mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(&Widget(ui::SDIAppForm->ComboBox1), &hover);
    return Widget(ui::SDIAppForm->ComboBox1).toolTip().toStdString();
  };
  EXPECT_EQ(tooltip(), "COM 1: " + std::string(std::getenv("TERRGR_COM1")) + " (proměnná TERRGR_COM1)");
  // "COM 5" is not one of the four ports, so the tooltip names no device and shows the valid range
  // instead.
  ui::SDIAppForm->ComboBox1.SetText("COM 5");
  EXPECT_EQ(tooltip(), "„COM 5“ neoznačuje žádný port: zadejte „COM 1“ až „COM 4“");
}

}  // namespace
