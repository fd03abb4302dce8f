// The viewer's window on the offscreen platform: two read-outs side by side, the legend switching
// series, the statistics following the visible range, exports from the menu with a scripted user,
// aligned starts, and the window's place kept between runs.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <QAction>
#include <QMenu>
#include <QPointer>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTest>
#include <QUrl>
#include <gtest/gtest.h>

#include "platform/window/ScriptedPrompts.h"
#include "platform/window/qt/QtWidgets.h"
#include "tests/support/DataFixtures.h"
#include "data/ReadoutJournal.h"
#include "platform/files/TextFile.h"
#include "viewer/ViewerWindow.h"

namespace {

// The export header, with a CR ending the line, as in the loader's own tests.
const std::string Header = "De-Me-Ro\tHo:Mi\tsnim1\tsnim2\tsnim3\tsnim4\r";

// Sensors 1 and 2 recorded every hour; 3 and 4 read 0.0.
const std::string FirstFile = Header +
                              "1.6.2025\t8:0\t 10.0\t 50.0\t  0.0\t  0.0\r"
                              "1.6.2025\t9:0\t 20.0\t 40.0\t  0.0\t  0.0\r"
                              "1.6.2025\t10:0\t 30.0\t 30.0\t  0.0\t  0.0\r"
                              "1.6.2025\t11:0\t 60.0\t 20.0\t  0.0\t  0.0\r";
// Sensor 4 alone, a day later.
const std::string SecondFile = Header +
                               "2.6.2025\t8:0\t  0.0\t  0.0\t  0.0\t  5.0\r"
                               "2.6.2025\t8:30\t  0.0\t  0.0\t  0.0\t  7.0\r";

// Reads the whole file as raw bytes, with no line end translation.
std::string FileBytes(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

class ViewerWindowTest : public ::testing::Test {
 protected:
  // user_ is declared before scripted_, so it is built first and can be handed to it. Removing the
  // settings file keeps bounds and recent files from earlier runs out of each test. AddFiles
  // returns one error text per refused file, so an empty list means both files loaded.
  ViewerWindowTest() : scripted_(user_) {
    std::filesystem::remove(viewer::SettingsPath());
    for (const auto& [name, bytes] : {std::pair{"first.txt", FirstFile}, std::pair{"second.txt", SecondFile}}) {
      std::ofstream(scratch_.File(name), std::ios::binary) << bytes;
    }
    application_.CreateForm(window_);
    window_->SetBounds({0, 0, 1000, 700});
    window_->Show();
    EXPECT_TRUE(window_->AddFiles({scratch_.File("first.txt"), scratch_.File("second.txt")}).empty());
    window_->Repaint();
  }

  [[nodiscard]] std::string Cell(int series, int column) const {
    // Cells takes the column first and then the row; row 0 is passed over, so series i is row i +
    // 1. The columns are name, count, minimum, maximum and mean.
    return window_->StatsTable().Cells(column, series + 1);
  }
  [[nodiscard]] QWidget& Box() const { return platform::qt::Widget(window_->ChartBox()); }
  [[nodiscard]] QPoint LegendItem(int series) const {
    // The legend item's centre is truncated to whole pixels for the mouse click.
    const platform::PointF centre = window_->Chart().Layout().LegendItems.at(series).Centre();
    return {static_cast<int>(centre.X), static_cast<int>(centre.Y)};
  }

  testsupport::ScratchFolder scratch_;
  platform::ScriptedPrompts user_;
  platform::ScopedPrompts scripted_;
  platform::Application application_;
  viewer::ViewerWindow* window_ = nullptr;
};

TEST_F(ViewerWindowTest, TwoFilesGiveFourSeriesEachWithUnrecordedSensorsHidden) {
  const viewer::ChartScene& scene = window_->Chart().Scene();
  // Two files with four sensors each give eight series, in file order and then sensor order.
  ASSERT_EQ(scene.AllSeries().size(), 8u);
  // Only sensors with a reading other than 0.0 start visible: sensors 1 and 2 of first.txt
  // (indices 0 and 1) and sensor 4 of second.txt (index 7).
  const bool expected[8] = {true, true, false, false, false, false, false, true};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(scene.AllSeries()[i].Visible, expected[i]) << i;
  EXPECT_EQ(scene.SeriesName(7), "second.txt: Snímač 4");
  EXPECT_EQ(window_->Caption(), "first.txt, second.txt – Terramigraph – graf");
  // The whole time of both files is in view.
  const viewer::MinuteTime first = viewer::MinuteTimeOf({2025, 6, 1, 8, 0});
  EXPECT_LE(scene.TimeSpan().From, static_cast<double>(first));
  // The last row is 8:30 on the following day, 24 × 60 + 30 = 1470 minutes after the first.
  EXPECT_GE(scene.TimeSpan().To, static_cast<double>(first + 24 * 60 + 30));
}

TEST_F(ViewerWindowTest, ClickingALegendItemSwitchesItsSeriesOffAndOn) {
  const viewer::ChartScene& scene = window_->Chart().Scene();
  QTest::mouseClick(&Box(), Qt::LeftButton, {}, LegendItem(0));
  EXPECT_FALSE(scene.AllSeries()[0].Visible);
  window_->RefreshStats();
  // A hidden series still keeps its row, with its name marked as hidden.
  EXPECT_TRUE(Cell(0, 0).ends_with("(skrytý)"));
  QTest::mouseClick(&Box(), Qt::LeftButton, {}, LegendItem(0));
  EXPECT_TRUE(scene.AllSeries()[0].Visible);
  // A sensor that was not recorded can be switched on all the same.
  QTest::mouseClick(&Box(), Qt::LeftButton, {}, LegendItem(2));
  EXPECT_TRUE(scene.AllSeries()[2].Visible);
}

TEST_F(ViewerWindowTest, TheWheelZoomsTheTimeAroundTheMouse) {
  viewer::ChartScene& scene = window_->Chart().Scene();
  const platform::RectF plot = window_->Chart().Layout().Plot;
  const QPoint at(static_cast<int>(plot.Left + plot.Width / 4), static_cast<int>(plot.Top + plot.Height / 2));
  const double before = scene.TimeAt(at.x(), plot);
  const double length = scene.TimeSpan().Length();
  // An angle delta of 240 toward the user, with no button or modifier held.
  QWheelEvent wheel(at, Box().mapToGlobal(at), {}, {0, 240}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(&Box(), &wheel);
  // The visible span shrinks by a factor of 1.5625 (1.25 × 1.25) for this delta, while the time
  // under the mouse, a quarter of the way across the plot, stays where it was.
  EXPECT_NEAR(scene.TimeSpan().Length(), length / 1.5625, 1e-6);
  EXPECT_NEAR(scene.TimeAt(at.x(), plot), before, 1e-6);
}

TEST_F(ViewerWindowTest, StatisticsCoverOnlyTheVisibleRange) {
  viewer::ChartScene& scene = window_->Chart().Scene();
  window_->RefreshStats();
  EXPECT_EQ(Cell(0, 1), "4");
  // The mean is shown with two decimals and a decimal comma, while the minimum and maximum use one
  // decimal.
  EXPECT_EQ(Cell(0, 4), "30,00");  // (10 + 20 + 30 + 60) / 4
  EXPECT_EQ(Cell(7, 1), "2");

  // From 9:00 to 10:30 on the first day: two rows of the first file, none of the second.
  const auto at = [](int hour, int minute) {
    return static_cast<double>(viewer::MinuteTimeOf({2025, 6, 1, hour, minute}));
  };
  // Only the 9:00 and 10:00 rows of first.txt fall within 9:00 to 10:30: sensor 1 reads 20 and 30,
  // mean 25, and sensor 2 reads 40 and 30, mean 35. The value range is left unchanged.
  scene.SetView({at(9, 0), at(10, 30)}, scene.ValueSpan());
  // The chart is told that the scene changed before the table is refreshed from it.
  window_->Chart().SceneChanged();
  window_->RefreshStats();
  const std::string expectedFirst[5] = {"first.txt: Snímač 1", "2", "20,0", "30,0", "25,00"};
  const std::string expectedSecond[5] = {"first.txt: Snímač 2", "2", "30,0", "40,0", "35,00"};
  for (int column = 0; column < 5; ++column) {
    EXPECT_EQ(Cell(0, column), expectedFirst[column]);
    EXPECT_EQ(Cell(1, column), expectedSecond[column]);
  }
  EXPECT_EQ(Cell(7, 1), "0");
  // With no rows in view, the count is 0 and the minimum is shown as a dash.
  EXPECT_EQ(Cell(7, 2), "–");

  // Home shows everything again.
  QWidget& form = platform::qt::Widget(*window_);
  // The key reaches the chart only once the window is active and the chart box has focus.
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  Box().setFocus();
  QTest::keyClick(&Box(), Qt::Key_Home);
  window_->RefreshStats();
  EXPECT_EQ(Cell(0, 1), "4");
}

TEST_F(ViewerWindowTest, AFileThatIsNoExportFileIsReportedAndTheOthersStayOpen) {
  std::ofstream(scratch_.File("notes.txt"), std::ios::binary) << "shopping list\r";
  const std::vector<std::string> errors = window_->AddFiles({scratch_.File("notes.txt")});
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("notes.txt“, řádek 1"), std::string::npos) << errors[0];
  // The refused file adds no campaign, and the two already open stay.
  EXPECT_EQ(window_->Chart().Scene().Campaigns().size(), 2u);
}

TEST_F(ViewerWindowTest, ExportsTypedWithoutAnExtensionGetTheirsAndCsvKeepsAbsoluteTimesOfAlignedStarts) {
  window_->SetAlignedStarts(true);
  const viewer::Span aligned = window_->Chart().Scene().TimeSpan();
  // With aligned starts, the time axis counts minutes from each campaign's first row: first.txt
  // runs from 8:00 to 11:00, so 180, while second.txt spans only 30.
  EXPECT_DOUBLE_EQ(aligned.From, 0);
  EXPECT_DOUBLE_EQ(aligned.To, 180);  // the longer campaign: 8:00 to 11:00

  // The scripted user answers the next save dialog with a name that has no extension.
  user_.AnswerFile(scratch_.File("data"));
  window_->ExportCsv(false);
  ASSERT_EQ(user_.SaveRequests().size(), 1u);
  // The suggested name comes from the first file's name, with .csv in place of .txt.
  EXPECT_EQ(user_.SaveRequests()[0].SuggestedName, "first.csv");
  const std::string csv = FileBytes(scratch_.File("data.csv"));
  // Even with aligned starts, the CSV rows keep their absolute date and time and name the file
  // they came from.
  EXPECT_NE(csv.find("first.txt,2025-06-01T08:00:00,10.0,50.0,0.0,0.0\n"), std::string::npos) << csv;
  EXPECT_NE(csv.find("second.txt,2025-06-02T08:30:00,0.0,0.0,0.0,7.0\n"), std::string::npos) << csv;

  user_.AnswerFile(scratch_.File("chart"));
  window_->ExportPicture(false);
  // Checks the three letters that follow the first byte of the PNG signature.
  EXPECT_EQ(FileBytes(scratch_.File("chart.png")).substr(1, 3), "PNG");
  user_.AnswerFile(scratch_.File("chart"));
  window_->ExportPicture(true);
  // The SVG holds the text used for the aligned-starts time axis.
  EXPECT_NE(FileBytes(scratch_.File("chart.svg")).find("čas od prvního měření"), std::string::npos);
  // The report of what the chart shows: its chart too has the aligned starts.
  user_.AnswerFile(scratch_.File("report"));
  window_->ExportReport();
  EXPECT_EQ(user_.SaveRequests().back().SuggestedName, "first.pdf");
  const std::string pdf = FileBytes(scratch_.File("report.pdf"));
  EXPECT_TRUE(pdf.starts_with("%PDF-1.4\n")) << pdf.substr(0, 16);
  // "čas od prvního měření" in the page's encoding, its letters beyond ASCII as octal escapes.
  EXPECT_NE(pdf.find("(\\350as od prvn\\355ho m\\354\\370en\\355)"), std::string::npos);
  // No export showed a message box.
  EXPECT_TRUE(user_.Boxes().empty());
}

TEST_F(ViewerWindowTest, TheExcelCsvIsOfferedANameOfItsOwn) {
  // A nullopt answer cancels the save dialog; only the name it offered is checked.
  user_.AnswerFile(std::nullopt);
  window_->ExportCsv(true);
  ASSERT_EQ(user_.SaveRequests().size(), 1u);
  EXPECT_EQ(user_.SaveRequests()[0].SuggestedName, "first-excel.csv");
}

TEST_F(ViewerWindowTest, TheLastReadoutsSayThatThereIsNoJournalYetInsteadOfOpeningAnotherFolder) {
  const std::filesystem::path journal = platform::PathOf(data::JournalFolder());
  // Without the journal folder, the window shows an information box naming that path and opens no
  // file dialog at all.
  std::filesystem::remove_all(journal);
  window_->ChooseFromJournal();
  ASSERT_EQ(user_.Boxes().size(), 1u);
  EXPECT_EQ(user_.Boxes()[0].Kind, platform::BoxKind::Information);
  EXPECT_NE(user_.Boxes()[0].Text.find(journal.string() + " neexistuje"), std::string::npos) << user_.Boxes()[0].Text;
  EXPECT_EQ(user_.FileDialogs(), 0);

  // Clears the recorded boxes and dialogs so that the counts below cover only the second attempt.
  user_.ClearEvents();
  std::filesystem::create_directories(journal);
  user_.AnswerFile(std::nullopt);
  window_->ChooseFromJournal();
  EXPECT_EQ(user_.FileDialogs(), 1);
  EXPECT_TRUE(user_.Boxes().empty());
  // Removes the journal folder again so that it does not reach other tests.
  std::filesystem::remove_all(journal);
}

TEST_F(ViewerWindowTest, TheRecentFilesAreRememberedWithTheirNamesAsWritten) {
  // A name with an ampersand and a tab, both of which RecentFileCaption changes.
  const std::string name = scratch_.File("a&b\tc.txt");
  std::ofstream(name, std::ios::binary) << SecondFile;
  EXPECT_TRUE(window_->AddFiles({name}).empty());
  // The settings store the path exactly as written, at the head of the recent list, while the menu
  // shows only its caption form.
  EXPECT_EQ(viewer::LoadSettings(viewer::SettingsPath()).RecentFiles.front(), name);
  bool shown = false;
  for (QAction* action : platform::qt::Widget(*window_).findChildren<QAction*>()) {
    shown = shown || action->text().toStdString() == viewer::RecentFileCaption(name);
  }
  EXPECT_TRUE(shown);
}

// The recent files' submenu as shown: its entries, top to bottom, and their captions.
std::vector<QPointer<QAction>> RecentEntries(viewer::ViewerWindow& window) {
  // Collects the actions of the submenu found by its title; QPointer turns into null if an action
  // is deleted later.
  std::vector<QPointer<QAction>> entries;
  for (QMenu* menu : platform::qt::Widget(window).findChildren<QMenu*>()) {
    if (menu->title() != QString::fromUtf8("&Nedávné soubory")) continue;
    for (QAction* action : menu->actions()) entries.emplace_back(action);
  }
  return entries;
}

std::vector<std::string> Captions(const std::vector<QPointer<QAction>>& entries) {
  std::vector<std::string> captions;
  // A deleted entry is shown as "(deleted)", so a comparison with the expected captions fails
  // instead of dereferencing null.
  for (const QPointer<QAction>& entry : entries) captions.push_back(entry ? entry->text().toStdString() : "(deleted)");
  return captions;
}

std::vector<std::string> CaptionsOf(const std::vector<std::string>& paths) {
  std::vector<std::string> captions;
  for (const std::string& path : paths) captions.push_back(viewer::RecentFileCaption(path));
  return captions;
}

// A menu made anew for every opened file grew the working set of a shown window under Wine; the entries
// stay, change their captions, and each opens the file shown at its place.
TEST_F(ViewerWindowTest, OpeningFilesKeepsTheRecentEntriesAndEachOpensTheFileShownAtItsPlace) {
  const std::vector<QPointer<QAction>> two = RecentEntries(*window_);
  ASSERT_EQ(two.size(), 2u);
  std::ofstream(scratch_.File("third.txt"), std::ios::binary) << SecondFile;
  const struct {
    const char* what;
    std::vector<std::string> open;
  } cases[] = {{"a new file", {scratch_.File("third.txt")}},
               {"a file in the list already", {scratch_.File("first.txt")}},
               {"all three again", {scratch_.File("second.txt"), scratch_.File("third.txt"), scratch_.File("first.txt")}}};
  // Each case closes all files and then opens one or more. There are three recent paths in all, so
  // the submenu must have exactly three entries, and the first two must be the very action objects
  // seen at the start.
  for (const auto& c : cases) {
    window_->CloseFiles();
    EXPECT_TRUE(window_->AddFiles(c.open).empty()) << c.what;
    const std::vector<QPointer<QAction>> now = RecentEntries(*window_);
    ASSERT_EQ(now.size(), 3u) << c.what;
    EXPECT_TRUE(now[0] == two[0] && now[1] == two[1]) << c.what << ": the first two entries were made anew";
    // The captions must follow the settings' recent list in order, so that each entry opens the
    // file shown at its place.
    EXPECT_EQ(Captions(now), CaptionsOf(window_->Settings().RecentFiles)) << c.what;
  }

  const std::vector<QPointer<QAction>> entries = RecentEntries(*window_);
  const std::string last = window_->Settings().RecentFiles.back();
  window_->CloseFiles();
  // After all files are closed, triggering the bottom entry must open that one file and move its
  // path to the head of the recent list.
  entries.back()->trigger();
  ASSERT_EQ(window_->Chart().Scene().Campaigns().size(), 1u);
  EXPECT_EQ(window_->Chart().Scene().Campaigns().front().Path, last);
  EXPECT_EQ(window_->Settings().RecentFiles.front(), last);
  EXPECT_EQ(Captions(RecentEntries(*window_)), CaptionsOf(window_->Settings().RecentFiles));
}

TEST_F(ViewerWindowTest, TheWindowsPlaceIsKeptAndANewWindowTakesItOnTheScreen) {
  const platform::ScreenRect area = platform::AvailableScreenArea();
  // A place inside the available screen area, three quarters of its size, so that the new window
  // need not move it.
  const platform::ScreenRect place{area.Left + 20, area.Top + 30, area.Width * 3 / 4, area.Height * 3 / 4};
  window_->SetBounds(place);
  // Closing the window writes its bounds and its two recent files into the settings file.
  window_->Close();
  const viewer::ViewerSettings kept = viewer::LoadSettings(viewer::SettingsPath());
  ASSERT_TRUE(kept.Bounds.has_value());
  EXPECT_EQ(*kept.Bounds, place);
  EXPECT_EQ(kept.RecentFiles.size(), 2u);

  // A new window reads the settings file and takes the kept place.
  viewer::ViewerWindow again;
  EXPECT_EQ(again.Bounds(), place);
}

TEST_F(ViewerWindowTest, FilesDroppedOnTheWindowAreOpenedAndAFileOpenAlreadyIsReadAgain) {
  std::ofstream(scratch_.File("third.txt"), std::ios::binary) << SecondFile;
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QString::fromStdString(scratch_.File("third.txt"))),
                 QUrl::fromLocalFile(QString::fromStdString(scratch_.File("first.txt")))});
  QWidget& form = platform::qt::Widget(*window_);
  const QPoint at = Box().mapTo(&form, QPoint(100, 100));
  QDragEnterEvent enter(at, Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &enter);
  // The drop is sent only after the drag enter event has been accepted.
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(at), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(&form, &drop);
  // Lets any work posted by the drop run before the campaigns are checked.
  QCoreApplication::processEvents();
  const std::vector<viewer::Campaign>& campaigns = window_->Chart().Scene().Campaigns();
  // first.txt was open already: it is read again and moves to the end, after the newly opened
  // third.txt. Being the last file opened, it also heads the recent list.
  ASSERT_EQ(campaigns.size(), 3u);
  EXPECT_EQ(campaigns[0].Path, scratch_.File("second.txt"));
  EXPECT_EQ(campaigns[1].Path, scratch_.File("third.txt"));
  EXPECT_EQ(campaigns[2].Path, scratch_.File("first.txt"));
  EXPECT_EQ(window_->Settings().RecentFiles.front(), scratch_.File("first.txt"));
}

TEST_F(ViewerWindowTest, AFileWhoseNameIsNotUtf8OpensByItsOwnBytes) {
  // The byte 0xFF makes this name invalid as UTF-8; the file is opened and stored under its exact
  // bytes.
  const std::string name = scratch_.File("third\xff.txt");
  std::ofstream(name, std::ios::binary) << SecondFile;
  EXPECT_TRUE(window_->AddFiles({name}).empty());
  ASSERT_EQ(window_->Chart().Scene().Campaigns().size(), 3u);
  EXPECT_EQ(window_->Chart().Scene().Campaigns().back().Path, name);
  // Shown with a stand-in for the byte that is no text; the table and the chart take it as it is.
  window_->Repaint();
  // Three files give twelve series; third.txt's sensor 4 is series 11, which is row 12. Its name
  // has the invalid byte replaced for display.
  EXPECT_EQ(window_->StatsTable().Cells(0, 12), "third\xEF\xBF\xBD.txt: Snímač 4");
}

}  // namespace
