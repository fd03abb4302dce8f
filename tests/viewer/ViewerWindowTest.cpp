// The viewer's window on the offscreen platform: two read-outs side by side, the legend switching
// series, and the statistics following the visible range.

#include <fstream>
#include <string>
#include <vector>

#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/data/DataFixtures.h"
#include "viewer/ChartWidget.h"
#include "viewer/ViewerWindow.h"

namespace {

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

class ViewerWindowTest : public ::testing::Test {
 protected:
  ViewerWindowTest() {
    for (const auto& [name, bytes] : {std::pair{"first.txt", FirstFile}, std::pair{"second.txt", SecondFile}}) {
      std::ofstream(scratch_.File(name), std::ios::binary) << bytes;
    }
    window_.resize(1000, 700);
    window_.show();
    EXPECT_TRUE(window_.AddFiles({QString::fromStdString(scratch_.File("first.txt")),
                                  QString::fromStdString(scratch_.File("second.txt"))})
                    .isEmpty());
  }

  [[nodiscard]] QString Cell(int row, int column) const {
    const QTableWidgetItem* item = window_.StatsTable().item(row, column);
    return item == nullptr ? QString() : item->text();
  }

  data::test::ScratchFolder scratch_;
  mutable viewer::ViewerWindow window_;
};

TEST_F(ViewerWindowTest, TwoFilesGiveFourSeriesEachWithUnrecordedSensorsHidden) {
  const viewer::ChartScene& scene = window_.Chart().Scene();
  ASSERT_EQ(scene.AllSeries().size(), 8u);
  const bool expected[8] = {true, true, false, false, false, false, false, true};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(scene.AllSeries()[i].Visible, expected[i]) << i;
  EXPECT_EQ(scene.SeriesName(7), QStringLiteral("second.txt: Snímač 4"));
  // The whole time of both files is in view.
  const viewer::MinuteTime first = viewer::MinuteTimeOf({2025, 6, 1, 8, 0});
  EXPECT_LE(scene.TimeSpan().From, static_cast<double>(first));
  EXPECT_GE(scene.TimeSpan().To, static_cast<double>(first + 24 * 60 + 30));
}

TEST_F(ViewerWindowTest, ClickingALegendItemSwitchesItsSeriesOffAndOn) {
  viewer::ChartWidget& chart = window_.Chart();
  const QPoint item = chart.Scene().LegendItems(chart.rect())[0].center().toPoint();
  QTest::mouseClick(&chart, Qt::LeftButton, {}, item);
  EXPECT_FALSE(chart.Scene().AllSeries()[0].Visible);
  window_.RefreshStats();
  EXPECT_TRUE(Cell(0, 0).endsWith(QStringLiteral("(skrytý)")));
  QTest::mouseClick(&chart, Qt::LeftButton, {}, item);
  EXPECT_TRUE(chart.Scene().AllSeries()[0].Visible);
  // A sensor that was not recorded can be switched on all the same.
  QTest::mouseClick(&chart, Qt::LeftButton, {}, chart.Scene().LegendItems(chart.rect())[2].center().toPoint());
  EXPECT_TRUE(chart.Scene().AllSeries()[2].Visible);
}

TEST_F(ViewerWindowTest, StatisticsCoverOnlyTheVisibleRange) {
  viewer::ChartScene& scene = window_.Chart().Scene();
  window_.RefreshStats();
  EXPECT_EQ(Cell(0, 1), QStringLiteral("4"));
  EXPECT_EQ(Cell(0, 4), QStringLiteral("30,00"));  // (10 + 20 + 30 + 60) / 4
  EXPECT_EQ(Cell(7, 1), QStringLiteral("2"));

  // From 9:00 to 10:30 on the first day: two rows of the first file, none of the second.
  const auto at = [](int hour, int minute) {
    return static_cast<double>(viewer::MinuteTimeOf({2025, 6, 1, hour, minute}));
  };
  scene.SetView({at(9, 0), at(10, 30)}, scene.ValueSpan());
  window_.Chart().SceneChanged();
  window_.RefreshStats();
  const QString expectedFirst[5] = {"first.txt: Snímač 1", "2", "20,0", "30,0", "25,00"};
  const QString expectedSecond[5] = {"first.txt: Snímač 2", "2", "30,0", "40,0", "35,00"};
  for (int column = 0; column < 5; ++column) {
    EXPECT_EQ(Cell(0, column), expectedFirst[column]);
    EXPECT_EQ(Cell(1, column), expectedSecond[column]);
  }
  EXPECT_EQ(Cell(7, 1), QStringLiteral("0"));
  EXPECT_EQ(Cell(7, 2), QStringLiteral("–"));

  // Home shows everything again.
  window_.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window_));
  QTest::keyClick(&window_.Chart(), Qt::Key_Home);
  window_.RefreshStats();
  EXPECT_EQ(Cell(0, 1), QStringLiteral("4"));
}

TEST_F(ViewerWindowTest, AFileThatIsNoExportFileIsReportedAndTheOthersStayOpen) {
  std::ofstream(scratch_.File("notes.txt"), std::ios::binary) << "shopping list\r";
  const QStringList errors = window_.AddFiles({QString::fromStdString(scratch_.File("notes.txt"))});
  ASSERT_EQ(errors.size(), 1);
  EXPECT_TRUE(errors[0].contains(QStringLiteral("notes.txt“, řádek 1")));
  EXPECT_EQ(window_.Chart().Scene().Campaigns().size(), 2u);
}

TEST_F(ViewerWindowTest, AFileWhoseNameIsNotUtf8OpensByItsOwnBytes) {
  const std::string name = scratch_.File("third\xff.txt");
  std::ofstream(name, std::ios::binary) << SecondFile;
  EXPECT_TRUE(window_.AddFiles(std::vector<std::string>{name}).isEmpty());
  ASSERT_EQ(window_.Chart().Scene().Campaigns().size(), 3u);
  EXPECT_EQ(window_.Chart().Scene().Campaigns().back().Path, name);
}

}  // namespace
