// The chart's arithmetic as plain code: ticks, zoom, pan, the nearest point, aligned starts, labels
// and the SVG writer's text; no window.

#include <string>
#include <vector>

#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "platform/window/Canvas.h"
#include "viewer/ChartScene.h"
#include "viewer/SvgCanvas.h"
#include "viewer/ViewerSettings.h"

namespace {

using viewer::ChartScene;
using viewer::MinuteTimeOf;
using viewer::Span;

const platform::RectF Plot{50, 20, 1000, 500};

viewer::Campaign Campaign(std::string path, viewer::MinuteTime start, std::vector<double> firstSensor) {
  viewer::Campaign campaign;
  campaign.Path = std::move(path);
  for (std::size_t row = 0; row < firstSensor.size(); ++row) {
    campaign.Time.push_back(start + static_cast<viewer::MinuteTime>(row) * 60);
    for (int sensor = 0; sensor < viewer::SensorTotal; ++sensor) {
      campaign.Reading[sensor].push_back(sensor == 0 ? firstSensor[row] : 0.0);
    }
  }
  return campaign;
}

TEST(TimeTicks, AbsoluteTicksFallOnRoundTimesWithClockAndDateLabels) {
  const double midnight = static_cast<double>(MinuteTimeOf({2025, 6, 1, 0, 0}));
  // A day over 900 pixels: a tick every 3 hours.
  const std::vector<viewer::TimeTick> day = viewer::TimeTicks({midnight - 10, midnight + 1440}, 900, false);
  ASSERT_EQ(day.size(), 9u);
  EXPECT_EQ(day[0].Time, midnight);
  EXPECT_EQ(day[1].Time - day[0].Time, 180);
  EXPECT_EQ(day[1].Top, "3:00");
  EXPECT_EQ(day[1].Bottom, "1.6.2025");
  // Three years: the first days of months, every six months.
  const double start = static_cast<double>(MinuteTimeOf({2023, 2, 10, 0, 0}));
  const std::vector<viewer::TimeTick> years = viewer::TimeTicks({start, start + 3 * 365 * 1440}, 900, false);
  ASSERT_GE(years.size(), 5u);
  EXPECT_EQ(years[0].Top, "1.7.2023");
  EXPECT_EQ(years[1].Top, "1.1.2024");
  EXPECT_TRUE(years[0].Bottom.empty());
}

TEST(TimeTicks, ElapsedTicksCountHoursAndDaysFromTheStart) {
  const std::vector<viewer::TimeTick> ticks = viewer::TimeTicks({-30, 3 * 1440}, 900, true);
  std::vector<std::string> labels;
  for (const viewer::TimeTick& tick : ticks) labels.push_back(tick.Top);
  const std::vector<std::string> expected = {"0 h", "12 h", "1 d", "1 d 12 h", "2 d", "2 d 12 h", "3 d"};
  EXPECT_EQ(labels, expected);
}

TEST(Labels, ElapsedTimesAndNumbersAreWrittenTheCzechWay) {
  const std::pair<double, std::string> elapsed[] = {
      {0, "0 h"}, {90, "1:30"}, {1440, "1 d"}, {1530, "1 d 1:30"}, {2160, "1 d 12 h"}, {-60, "-1 h"}, {59.6, "1 h"},
  };
  for (const auto& [minutes, text] : elapsed) EXPECT_EQ(viewer::ElapsedLabel(minutes), text) << minutes;
  EXPECT_EQ(viewer::NumberLabel(30, 2), "30,00");
  EXPECT_EQ(viewer::NumberLabel(-2.5, 1), "-2,5");
  EXPECT_EQ(viewer::NumberLabel(-0.04, 1), "0,0");
  EXPECT_EQ(viewer::DateTimeLabel(MinuteTimeOf({2004, 3, 5, 9, 7})), "5.3.2004 9:07");
}

TEST(ValueTicks, StepsAreOneTwoOrFiveTimesAPowerOfTen) {
  struct Case {
    Span values;
    double height;
    double first;
    double step;
    int count;
    int decimals;
  };
  const Case cases[] = {
      {{0, 100}, 400, 0, 10, 11, 0},
      {{0.05, 0.35}, 120, 0.1, 0.1, 3, 1},
      {{-3, 17}, 200, 0, 5, 4, 0},  // 0, 5, 10, 15 (a tick below the range is none)
      {{990, 1010}, 400, 990, 2, 11, 0},
  };
  for (const Case& c : cases) {
    const viewer::ValueTicks ticks = viewer::ValueTicksFor(c.values, c.height);
    EXPECT_NEAR(ticks.Step, c.step, 1e-12) << c.values.From;
    EXPECT_NEAR(ticks.First, c.first, 1e-12) << c.values.From;
    EXPECT_EQ(ticks.Count, c.count) << c.values.From;
    EXPECT_EQ(ticks.Decimals, c.decimals) << c.values.From;
  }
}

TEST(ChartScene, ZoomKeepsThePointUnderTheMouseAndStopsAtTheSmallestSpan) {
  ChartScene scene;
  scene.SetView({0, 1000}, {0, 100});
  const platform::PointF mouse{Plot.Left + 250, Plot.Top + 100};
  const double time = scene.TimeAt(mouse.X, Plot);
  const double value = scene.ValueAt(mouse.Y, Plot);
  scene.Zoom(2, mouse, Plot, false);
  EXPECT_DOUBLE_EQ(scene.TimeSpan().Length(), 500);
  EXPECT_DOUBLE_EQ(scene.TimeAt(mouse.X, Plot), time);
  EXPECT_EQ(scene.ValueSpan(), (Span{0, 100}));  // without Ctrl the values stay
  scene.Zoom(4, mouse, Plot, true);
  EXPECT_DOUBLE_EQ(scene.TimeAt(mouse.X, Plot), time);
  EXPECT_NEAR(scene.ValueAt(mouse.Y, Plot), value, 1e-9);
  EXPECT_DOUBLE_EQ(scene.ValueSpan().Length(), 25);
  // Two minutes is as close as it goes; a zoom past it leaves the time as it was.
  scene.SetView({100, 104}, {0, 100});
  scene.Zoom(10, mouse, Plot, false);
  EXPECT_EQ(scene.TimeSpan(), (Span{100, 104}));
}

TEST(ChartScene, PanMovesWhatWasUnderOnePixelUnderAnotherAndABandShowsItsInside) {
  ChartScene scene;
  scene.SetView({0, 1000}, {0, 100});
  scene.PanBy({100, 50}, Plot);  // right and down: earlier times, higher values come into view
  EXPECT_EQ(scene.TimeSpan(), (Span{-100, 900}));
  EXPECT_EQ(scene.ValueSpan(), (Span{10, 110}));

  scene.SetView({0, 1000}, {0, 100});
  // Corners in any order.
  scene.ZoomToPixels({Plot.Left + 500, Plot.Top + 100}, {Plot.Left + 200, Plot.Top + 400}, Plot);
  EXPECT_EQ(scene.TimeSpan(), (Span{200, 500}));
  EXPECT_NEAR(scene.ValueSpan().From, 20, 1e-9);
  EXPECT_NEAR(scene.ValueSpan().To, 80, 1e-9);
}

TEST(ChartScene, NearestPointIsTheClosestVisibleRowWithinReach) {
  ChartScene scene;
  const viewer::MinuteTime start = MinuteTimeOf({2025, 6, 1, 8, 0});
  scene.AddCampaign(Campaign("a.txt", start, {10, 20, 30, 40}));
  scene.SetView({static_cast<double>(start), static_cast<double>(start + 180)}, {0, 50});
  const platform::PointF third = scene.PixelOf({0, 2}, Plot);
  const auto near = scene.NearestPoint({third.X + 3, third.Y - 4}, Plot, 12);
  ASSERT_TRUE(near.has_value());
  EXPECT_EQ(near->SeriesIndex, 0);
  EXPECT_EQ(near->Row, 2u);
  EXPECT_FALSE(scene.NearestPoint({third.X + 20, third.Y}, Plot, 12).has_value());
  scene.SetVisible(0, false);
  EXPECT_FALSE(scene.NearestPoint(third, Plot, 12).has_value());
}

TEST(ChartScene, AlignedStartsLayCampaignsOfDifferentMonthsOverEachOther) {
  ChartScene scene;
  scene.AddCampaign(Campaign("march.txt", MinuteTimeOf({2025, 3, 1, 8, 0}), {1, 2, 3}));
  scene.AddCampaign(Campaign("june.txt", MinuteTimeOf({2025, 6, 10, 12, 0}), {5, 6, 7, 8, 9}));
  EXPECT_GT(scene.TimeSpan().Length(), 100.0 * 1440);
  scene.SetAlignedStarts(true);
  EXPECT_EQ(scene.TimeSpan(), (Span{0, 240}));
  EXPECT_EQ(scene.ShownTime(1, MinuteTimeOf({2025, 6, 10, 13, 0})), 60);
  // The statistics follow the shown time: the first two hours hold three rows of each.
  scene.SetView({0, 120}, scene.ValueSpan());
  EXPECT_EQ(scene.VisibleStats(0).Count, 3u);
  EXPECT_EQ(scene.VisibleStats(4).Count, 3u);
  EXPECT_DOUBLE_EQ(scene.VisibleStats(4).Mean, 6);
  EXPECT_EQ(scene.Title(), "march.txt, june.txt");
}

TEST(ChartScene, TheFourSensorsOfOneFileGetTheFirstColoursAndASecondFileTheNext) {
  ChartScene scene;
  scene.AddCampaign(Campaign("a.txt", 0, {1}));
  scene.AddCampaign(Campaign("b.txt", 0, {1}));
  std::vector<platform::Colour> colours;
  for (const ChartScene::Series& series : scene.AllSeries()) colours.push_back(series.Colour);
  for (std::size_t i = 0; i < colours.size(); ++i) {
    EXPECT_EQ(colours[i], viewer::SeriesColour(static_cast<int>(i)));
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(colours[i], colours[j]) << i << ' ' << j;
  }
  // Closing the first file gives the second the first file's colours.
  scene.RemoveCampaign("a.txt");
  ASSERT_EQ(scene.AllSeries().size(), 4u);
  EXPECT_EQ(scene.AllSeries()[0].Colour, viewer::SeriesColour(0));
  EXPECT_EQ(scene.AllSeries()[0].CampaignIndex, 0);
}

TEST(SvgCanvas, TextKeepsWhatXmlAllowsAndReplacesEveryCharacterItForbids) {
  const std::string_view R = "\xEF\xBF\xBD";  // U+FFFD
  const std::string cases[][2] = {
      {"a<b>&\"c'", "a&lt;b&gt;&amp;&quot;c&apos;"},
      {"ok č\x01\xff\xc3", "ok č" + std::string(R) + std::string(R) + std::string(R)},
      {"tab\tlf\ncr\r", "tab" + std::string(R) + "lf" + std::string(R) + "cr" + std::string(R)},
      {"\xEF\xBF\xBE\xEF\xBF\xBF", std::string(R) + std::string(R)},              // U+FFFE, U+FFFF
      {"\x7F\xC2\x80\xC2\x9F", std::string(R) + std::string(R) + std::string(R)},   // DEL, C1 controls
      {"\xEF\xB7\x90\xF0\x9F\xBF\xBF", std::string(R) + std::string(R)},          // U+FDD0, U+1FFFF
      {"\xED\xA0\x80", std::string(R) + std::string(R) + std::string(R)},            // a surrogate
      {"\xEF\xBF\xBD\xEF\xBF\xBC\xF0\x9F\x98\x80\xC2\xA0", "\xEF\xBF\xBD\xEF\xBF\xBC\xF0\x9F\x98\x80\xC2\xA0"},
  };
  for (const auto& [text, xml] : cases) EXPECT_EQ(viewer::XmlText(text), xml) << text;
}

TEST(SvgCanvas, TheDocumentIsWellFormedXmlWhateverTheFileNames) {
  ChartScene scene;
  scene.AddCampaign(Campaign("<b>&\xff\xEF\xBF\xBF\x1b.txt", MinuteTimeOf({2025, 6, 1, 8, 0}), {10, 20, 30}));
  platform::PictureCanvas measure(1, 1);
  viewer::SvgCanvas svg(800, 500, measure.Draw());
  scene.Paint(svg, {0, 0, 800, 500}, {true, true});
  const std::string document = svg.Document();
  QXmlStreamReader reader(QByteArray::fromStdString(document));
  int texts = 0;
  while (!reader.atEnd()) {
    if (reader.readNext() == QXmlStreamReader::StartElement && reader.name() == QStringLiteral("text")) ++texts;
  }
  EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
  EXPECT_GT(texts, 5);
  EXPECT_NE(document.find("&lt;b&gt;&amp;\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD.txt"), std::string::npos);
  EXPECT_NE(document.find(">hodnota (%)<"), std::string::npos);
}

TEST(WindowPlace, AWindowIsMovedAndShrunkOntoTheScreensAvailableArea) {
  const platform::ScreenRect laptop{0, 0, 1366, 728};  // 768 pixels less a panel
  struct Case {
    platform::ScreenRect wanted;
    platform::ScreenRect placed;
  };
  const Case cases[] = {
      {{100, 50, 800, 600}, {100, 50, 800, 600}},
      {{900, 400, 800, 600}, {566, 128, 800, 600}},
      {{-3000, -10, 1100, 750}, {0, 0, 1100, 728}},
      {{0, 0, 2000, 2000}, {0, 0, 1366, 728}},
  };
  for (const Case& c : cases) EXPECT_EQ(viewer::FitOnScreen(c.wanted, laptop), c.placed) << c.wanted.Left;
  EXPECT_EQ(viewer::FirstWindowBounds(laptop), (platform::ScreenRect{133, 0, 1100, 728}));
}

}  // namespace
