// The chart's arithmetic as plain code: ticks, zoom, pan, the nearest point, aligned starts, labels
// and the SVG writer's text; no window.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include "platform/window/Canvas.h"
#include "viewer/ChartScene.h"
#include "viewer/ChartView.h"
#include "viewer/Exports.h"
#include "viewer/SvgCanvas.h"
#include "viewer/ViewerSettings.h"

namespace {

using viewer::ChartScene;
using viewer::MinuteTimeOf;
using viewer::Span;

// The plot is 1000 wide and 500 high at offset 50,20. On a span of 1000 minutes and 100 values, a
// pixel is one minute across and a fifth of a value down.
const platform::RectF Plot{50, 20, 1000, 500};

// Builds one row per value, spaced 60 apart from start; sensor 0 gets the values and every other
// sensor gets 0. With these values, the ones a check uses are all sensor 0's.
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

// Keeps the texts drawn, where they start and how wide they are; measures with a real canvas.
class TextsCanvas final : public platform::Canvas {
 public:
  struct Drawn {
    std::string Text;
    double Left;
    double Width;
  };
  // Drawing calls other than text are ignored. Only the texts and their widths are kept.
  void SetPen(platform::Colour, double, platform::LineStyle) override {}
  void SetSmooth(bool) override {}
  // The font goes to the measuring canvas, so widths are measured with the font the scene chose.
  void SetFont(const platform::Font& font) override { measure_.Draw().SetFont(font); }
  void SetClip(const platform::RectF&) override {}
  void ResetClip() override {}
  void Line(platform::PointF, platform::PointF) override {}
  void Polyline(std::span<const platform::PointF>) override {}
  void Segments(std::span<const platform::PointF>) override {}
  void FillRect(const platform::RectF&, platform::Colour, double) override {}
  void FrameRect(const platform::RectF&) override {}
  void Dot(platform::PointF, double, platform::Colour) override {}
  void Text(platform::PointF topLeft, std::string_view utf8, platform::Colour) override {
    // The width is measured at the moment of drawing, with the font that is current then.
    Texts.push_back({std::string(utf8), topLeft.X, MeasureText(utf8).Width});
  }
  platform::TextSize MeasureText(std::string_view utf8) override { return measure_.Draw().MeasureText(utf8); }

  std::vector<Drawn> Texts;

 private:
  // A 1×1 picture canvas used only for measuring text.
  platform::PictureCanvas measure_{1, 1};
};

// An empty scene draws exactly one text, a hint, and no axis labels.
TEST(ChartScene, AnEmptyChartLabelsNoTimeAndNoValueButSaysWhatToDo) {
  ChartScene scene;
  TextsCanvas canvas;
  scene.Paint(canvas, {0, 0, 800, 500}, {});
  ASSERT_EQ(canvas.Texts.size(), 1u);
  EXPECT_TRUE(canvas.Texts[0].Text.starts_with("Žádná data")) << canvas.Texts[0].Text;
}

TEST(ChartScene, EveryLabelLiesInsideThePictureAlsoAtItsEdges) {
  // A day from midnight to midnight: the first and the last tick lie on the plot's edges.
  ChartScene scene;
  // 25 hourly values run from midnight to the next midnight.
  std::vector<double> values(25);
  for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<double>(i);
  scene.AddCampaign(Campaign("a.txt", MinuteTimeOf({2025, 6, 1, 0, 0}), values));
  // A narrow, a middle and a wide picture. The edge labels must fit in all three.
  for (const double width : {300.0, 640.0, 1200.0}) {
    TextsCanvas canvas;
    scene.Paint(canvas, {0, 0, width, 400}, {true, true});
    bool lastDate = false;
    for (const TextsCanvas::Drawn& text : canvas.Texts) {
      EXPECT_GE(text.Left, 0) << text.Text << " at width " << width;
      EXPECT_LE(text.Left + text.Width, width) << text.Text << " at width " << width;
      // "2.6.2025" is the label of the last tick, on the right edge. It must be drawn and must
      // still fit.
      lastDate = lastDate || text.Text == "2.6.2025";
    }
    EXPECT_TRUE(lastDate) << width;
  }
}

TEST(ChartView, ShowingAHiddenSeriesAgainFitsTheValuesToIt) {
  viewer::Campaign campaign = Campaign("a.txt", MinuteTimeOf({2025, 6, 1, 0, 0}), {10, 20, 30});
  // Sensor 1's values lie far above sensor 0's, so fitting can be seen by the top of the span.
  campaign.Reading[1] = {400, 500, 600};
  viewer::ChartView view;
  view.Scene().AddCampaign(std::move(campaign));
  view.ToggleSeries(1);
  // With sensor 1 hidden, the fit covers only 10 to 30.
  view.Scene().FitValues();
  EXPECT_LT(view.Scene().ValueSpan().To, 100);
  // Showing the series refits on its own, without another FitValues call, to include 400 to 600.
  view.ToggleSeries(1);
  EXPECT_GT(view.Scene().ValueSpan().To, 600);
  EXPECT_LT(view.Scene().ValueSpan().From, 10);
}

TEST(ChartView, TheKeysPanZoomAndSwitchTheSensorsOfEveryFile) {
  struct Case {
    platform::Key Pressed;
    double TimeShift;   // of the visible time's start, in visible lengths
    double ValueShift;  // of the visible values' start, in visible lengths
    double Zoom;        // the visible time's length afterwards / before
  };
  // Left and Right move the time by a tenth of its length; Up and Down do the same for values.
  // Plus keeps the centre and divides the length by 1.5, so the start moves by (1 − 1/1.5)/2 =
  // 1/6. Minus multiplies by 1.5, so the start moves by −0.25.
  const Case cases[] = {
      {platform::Key::Left, -0.1, 0, 1},  {platform::Key::Right, 0.1, 0, 1}, {platform::Key::Up, 0, 0.1, 1},
      {platform::Key::Down, 0, -0.1, 1}, {platform::Key::Plus, 1.0 / 6, 0, 1 / 1.5}, {platform::Key::Minus, -0.25, 0, 1.5},
  };
  for (const Case& c : cases) {
    // A new view for each case, painted once, so every key starts from the same spans.
    viewer::ChartView view;
    view.Scene().AddCampaign(Campaign("a.txt", MinuteTimeOf({2025, 6, 1, 0, 0}), {10, 20, 30, 40, 50}));
    platform::PictureCanvas canvas(800, 500);
    view.Paint(canvas.Draw(), 800, 500);
    const Span time = view.Scene().TimeSpan();
    const Span value = view.Scene().ValueSpan();
    view.KeyDown({c.Pressed, {}});
    EXPECT_NEAR((view.Scene().TimeSpan().From - time.From) / time.Length(), c.TimeShift, 1e-9) << static_cast<int>(c.Pressed);
    EXPECT_NEAR((view.Scene().ValueSpan().From - value.From) / value.Length(), c.ValueShift, 1e-9) << static_cast<int>(c.Pressed);
    EXPECT_NEAR(view.Scene().TimeSpan().Length() / time.Length(), c.Zoom, 1e-9) << static_cast<int>(c.Pressed);
  }

  viewer::ChartView view;
  view.Scene().AddCampaign(Campaign("a.txt", MinuteTimeOf({2025, 6, 1, 0, 0}), {10, 20}));
  view.Scene().AddCampaign(Campaign("b.txt", MinuteTimeOf({2025, 6, 2, 0, 0}), {30, 40}));
  const auto visible = [&] {
    std::string shown;
    for (const ChartScene::Series& series : view.Scene().AllSeries()) shown += series.Visible ? '1' : '0';
    return shown;
  };
  // Two files with four sensors each make eight series, listed file by file. Digit keys switch
  // that sensor in every file.
  EXPECT_EQ(visible(), "10001000");
  view.KeyDown({platform::Key::Digit1, {}});
  EXPECT_EQ(visible(), "00000000");
  view.KeyDown({platform::Key::Digit3, {}});
  EXPECT_EQ(visible(), "00100010");
  view.KeyDown({platform::Key::Home, {}});
  view.KeyDown({platform::Key::Digit1, {}});
  EXPECT_EQ(visible(), "10101010");
}

TEST(ExportNames, TheSuggestedNameIsTheFirstFilesWithItsEndingAndNeverAnOpenFile) {
  struct Case {
    std::vector<std::string> Open;
    const char* Ending;
    const char* Suggested;
  };
  // With no file open the name is "graf". If the name clashes with an open file's name, "-export"
  // goes before the ending. The clash is found regardless of letter case or directory, as the last
  // row, with a file in another directory, shows.
  const Case cases[] = {
      {{}, ".png", "graf.png"},
      {{"/d/kampan.txt", "/d/jina.txt"}, ".png", "kampan.png"},
      {{"/d/kampan.txt"}, ".csv", "kampan.csv"},
      {{"/d/kampan.txt"}, "-excel.csv", "kampan-excel.csv"},
      {{"/d/kampan.csv"}, ".csv", "kampan-export.csv"},
      {{"/d/KAMPAN.CSV"}, ".csv", "KAMPAN-export.csv"},
      {{"/d/a.txt", "/e/a-excel.csv"}, "-excel.csv", "a-export-excel.csv"},
  };
  for (const Case& c : cases) EXPECT_EQ(viewer::SuggestedExportName(c.Open, c.Ending), c.Suggested) << c.Suggested;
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
  // Over three years from 10.2.2023 the ticks fall on the first day of a month, six months apart.
  // The date sits in the top label, so the bottom label is empty.
  const std::vector<viewer::TimeTick> years = viewer::TimeTicks({start, start + 3 * 365 * 1440}, 900, false);
  ASSERT_GE(years.size(), 5u);
  EXPECT_EQ(years[0].Top, "1.7.2023");
  EXPECT_EQ(years[1].Top, "1.1.2024");
  EXPECT_TRUE(years[0].Bottom.empty());
}

TEST(TimeTicks, ElapsedTicksCountHoursAndDaysFromTheStart) {
  // From 30 minutes before the start to 3 days, ticks come every 12 hours from 0. None lies before
  // the start.
  const std::vector<viewer::TimeTick> ticks = viewer::TimeTicks({-30, 3 * 1440}, 900, true);
  std::vector<std::string> labels;
  for (const viewer::TimeTick& tick : ticks) labels.push_back(tick.Top);
  const std::vector<std::string> expected = {"0 h", "12 h", "1 d", "1 d 12 h", "2 d", "2 d 12 h", "3 d"};
  EXPECT_EQ(labels, expected);
}

TEST(Labels, ElapsedTimesAndNumbersAreWrittenTheCzechWay) {
  // Whole hours read "h", and other times read h:mm after the days. 59.6 rounds to "1 h".
  const std::pair<double, std::string> elapsed[] = {
      {0, "0 h"}, {90, "1:30"}, {1440, "1 d"}, {1530, "1 d 1:30"}, {2160, "1 d 12 h"}, {-60, "-1 h"}, {59.6, "1 h"},
  };
  for (const auto& [minutes, text] : elapsed) EXPECT_EQ(viewer::ElapsedLabel(minutes), text) << minutes;
  EXPECT_EQ(viewer::NumberLabel(30, 2), "30,00");
  EXPECT_EQ(viewer::NumberLabel(-2.5, 1), "-2,5");
  // −0.04 rounded to one decimal is written without a minus sign.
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
  // First row: 0 to 100 over 400 pixels gives step 10, so 11 ticks. Second: ticks 0.1, 0.2, 0.3
  // with one decimal. Fourth: step 2 gives 11 ticks from 990 to 1010.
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
  // The mouse sits a quarter across and a fifth down, over time 250 and value 80. After Zoom(2),
  // the span is 125 to 625, so 250 stays under the mouse.
  const platform::PointF mouse{Plot.Left + 250, Plot.Top + 100};
  const double time = scene.TimeAt(mouse.X, Plot);
  const double value = scene.ValueAt(mouse.Y, Plot);
  scene.Zoom(2, mouse, Plot, false);
  EXPECT_DOUBLE_EQ(scene.TimeSpan().Length(), 500);
  EXPECT_DOUBLE_EQ(scene.TimeAt(mouse.X, Plot), time);
  EXPECT_EQ(scene.ValueSpan(), (Span{0, 100}));  // without Ctrl the values stay
  // With Ctrl the values zoom too. A fourfold zoom leaves a value span of 25 that still keeps 80
  // under the mouse.
  scene.Zoom(4, mouse, Plot, true);
  EXPECT_DOUBLE_EQ(scene.TimeAt(mouse.X, Plot), time);
  EXPECT_NEAR(scene.ValueAt(mouse.Y, Plot), value, 1e-9);
  EXPECT_DOUBLE_EQ(scene.ValueSpan().Length(), 25);
  // Two minutes is as close as it goes; a zoom past it leaves the time as it was.
  scene.SetView({100, 104}, {0, 100});
  // A tenfold zoom would leave 0.4 minutes, less than the two-minute minimum, so the span stays
  // unchanged rather than being clamped to 2.
  scene.Zoom(10, mouse, Plot, false);
  EXPECT_EQ(scene.TimeSpan(), (Span{100, 104}));
}

TEST(ChartScene, PanMovesWhatWasUnderOnePixelUnderAnotherAndABandShowsItsInside) {
  ChartScene scene;
  scene.SetView({0, 1000}, {0, 100});
  // 100 pixels is 100 minutes, and 50 pixels is 10 values, on this plot.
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
  // 3 pixels right and 4 up is 5 pixels away, within the reach of 12. 20 pixels away is out of
  // reach.
  const auto near = scene.NearestPoint({third.X + 3, third.Y - 4}, Plot, 12);
  ASSERT_TRUE(near.has_value());
  EXPECT_EQ(near->SeriesIndex, 0);
  EXPECT_EQ(near->Row, 2u);
  EXPECT_FALSE(scene.NearestPoint({third.X + 20, third.Y}, Plot, 12).has_value());
  scene.SetVisible(0, false);
  // A hidden series is never chosen, even directly under the point.
  EXPECT_FALSE(scene.NearestPoint(third, Plot, 12).has_value());
}

TEST(ChartScene, AlignedStartsLayCampaignsOfDifferentMonthsOverEachOther) {
  ChartScene scene;
  scene.AddCampaign(Campaign("march.txt", MinuteTimeOf({2025, 3, 1, 8, 0}), {1, 2, 3}));
  scene.AddCampaign(Campaign("june.txt", MinuteTimeOf({2025, 6, 10, 12, 0}), {5, 6, 7, 8, 9}));
  EXPECT_GT(scene.TimeSpan().Length(), 100.0 * 1440);
  scene.SetAlignedStarts(true);
  // Aligned, each file starts at 0. The longer file's 5 hourly rows end at 240.
  EXPECT_EQ(scene.TimeSpan(), (Span{0, 240}));
  EXPECT_EQ(scene.ShownTime(1, MinuteTimeOf({2025, 6, 10, 13, 0})), 60);
  // The statistics follow the shown time: the first two hours hold three rows of each.
  scene.SetView({0, 120}, scene.ValueSpan());
  // Rows at 0, 60 and 120 lie in the view. Series 4 is the second file's first sensor, with values
  // 5, 6, 7 and mean 6.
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
  // Colours follow SeriesColour by position, and no two series share a colour.
  for (std::size_t i = 0; i < colours.size(); ++i) {
    EXPECT_EQ(colours[i], viewer::SeriesColour(static_cast<int>(i)));
    for (std::size_t j = 0; j < i; ++j) EXPECT_NE(colours[i], colours[j]) << i << ' ' << j;
  }
  // Closing the first file gives the second the first file's colours.
  scene.RemoveCampaign("a.txt");
  // Only b's four series remain. They are renumbered from the first campaign and take the first
  // colours.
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
  // The five XML special characters become entities. Each character XML forbids, and each invalid
  // byte, becomes R. The last row passes through unchanged.
  for (const auto& [text, xml] : cases) EXPECT_EQ(viewer::XmlText(text), xml) << text;
}

TEST(SvgCanvas, TheDocumentIsWellFormedXmlWhateverTheFileNames) {
  ChartScene scene;
  // A file name with markup characters, an invalid byte and characters that must be replaced. It
  // appears in the title text of the SVG.
  scene.AddCampaign(Campaign("<b>&\xff\xEF\xBF\xBF\x1b.txt", MinuteTimeOf({2025, 6, 1, 8, 0}), {10, 20, 30}));
  platform::PictureCanvas measure(1, 1);
  viewer::SvgCanvas svg(800, 500, measure.Draw());
  scene.Paint(svg, {0, 0, 800, 500}, {true, true});
  const std::string document = svg.Document();
  QXmlStreamReader reader(QByteArray::fromStdString(document));
  int texts = 0;
  // Reading to the end counts the text elements. No reader error afterwards means the document is
  // well-formed.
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
  // Second row: moved to 1366 − 800 = 566 and 728 − 600 = 128. Third: moved to 0,0 with its height
  // cut to 728. Fourth: cut to the whole area.
  const Case cases[] = {
      {{100, 50, 800, 600}, {100, 50, 800, 600}},
      {{900, 400, 800, 600}, {566, 128, 800, 600}},
      {{-3000, -10, 1100, 750}, {0, 0, 1100, 728}},
      {{0, 0, 2000, 2000}, {0, 0, 1366, 728}},
  };
  for (const Case& c : cases) EXPECT_EQ(viewer::FitOnScreen(c.wanted, laptop), c.placed) << c.wanted.Left;
  // The first window is 1100 wide, centred at (1366 − 1100)/2 = 133, at full height.
  EXPECT_EQ(viewer::FirstWindowBounds(laptop), (platform::ScreenRect{133, 0, 1100, 728}));
}

}  // namespace
