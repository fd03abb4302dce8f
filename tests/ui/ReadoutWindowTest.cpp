// The read-out road from the main window's button to the battery figure and the save button, and
// every way a read-out can end.

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <QEvent>
#include <QObject>
#include <QTest>
#include <QTimer>

#include "logger/Notices.h"
#include "logger/Readout.h"
#include "tests/ui/ProgramFixture.h"
#include "ui/Unit1.h"
#include "ui/Unit4.h"

namespace {

using platform::qt::Widget;

using platform::BoxKind;
using platform::PromptEvent;
namespace notices = logger::notices;

// One fine-resolution sensor with this many samples.
sim::Campaign SmallCampaign(std::uint16_t samples, std::uint16_t battery = 356) {
  sim::Campaign campaign;
  campaign.Mode = logger::ModeBits::Sensor1;
  campaign.Start = 1000;
  campaign.Interval = 10;
  campaign.Samples = samples;
  campaign.Battery = battery;
  return campaign;
}

std::string Battery(int percent) { return std::string(notices::BatteryPrefix) + std::to_string(percent) + "%"; }
std::string Countdown(int seconds) { return std::string(notices::CountdownPrefix) + std::to_string(seconds); }

// Records the countdown text and the bar's position every time the label is painted.
class PaintWatch : public QObject {
public:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      Seen.emplace_back(ui::Form2->Label2.Caption(), ui::Form2->ProgressBar1.Position());
    }
    return QObject::eventFilter(watched, event);
  }
  std::vector<std::pair<std::string, int>> Seen;
};

TEST_F(ProgramTest, AGoodReadoutShowsTheBatteryChargeAndOffersTheSave) {
  StartLogger(SmallCampaign(20));
  ShowMainWindow();
  Widget(ui::SDIAppForm->Button2).click();
  ui::TForm2& window = *ui::Form2;
  EXPECT_TRUE(window.Visible());
  EXPECT_EQ(platform::Application::RememberedForm(), &window);
  EXPECT_EQ(window.ProgressBar1.Max(), 40);
  EXPECT_EQ(window.ProgressBar1.Position(), 40);
  EXPECT_EQ(window.Label2.Caption(), Countdown(0));
  EXPECT_TRUE(Widget(window.Label3).isVisible());
  EXPECT_EQ(window.Label3.Caption(), Battery(88));
  EXPECT_TRUE(Widget(window.ProgressBar2).isVisible());
  EXPECT_EQ(window.ProgressBar2.Position(), 88);
  EXPECT_TRUE(Widget(window.Button1).isVisible());
  EXPECT_TRUE(user.Events().empty());

  Widget(window.Button1).click();
  EXPECT_TRUE(ui::Form4->Visible());
  EXPECT_EQ(platform::Application::RememberedForm(), ui::Form4);
}

TEST_F(ProgramTest, AJournalThatCannotKeepTheReadoutIsToldOnceAfterTheReadoutsOwnOutcome) {
  // A file where the user's data folder should be: the journal cannot be made, not even by root.
  std::ofstream(workDirectory_ + "/data-home") << "x";
  StartLogger(SmallCampaign(20));
  for (int readout = 1; readout <= 2; ++readout) {
    SCOPED_TRACE(readout);
    user.ClearEvents();
    ShowMainWindow();
    Widget(ui::SDIAppForm->Button2).click();
    EXPECT_TRUE(Widget(ui::Form2->Button1).isVisible());
    EXPECT_EQ(ui::Form2->Label3.Caption(), Battery(88));
    if (readout == 1) {
      ASSERT_EQ(user.Boxes().size(), 1u);
      EXPECT_EQ(user.Boxes()[0].Kind, BoxKind::Warning);
      EXPECT_TRUE(user.Boxes()[0].Text.starts_with("Čtení nebylo uloženo do deníku " + workDirectory_ +
                                                    "/data-home/terramigraph/cteni: „" + workDirectory_ +
                                                    "/data-home“ není složka, je to soubor."))
          << user.Boxes()[0].Text;
    } else {
      EXPECT_TRUE(user.Events().empty());
    }
  }
}

TEST_F(ProgramTest, EveryReadoutFailureEndsInOneBoxAfterABeepWithTheBatteryAndSaveHidden) {
  struct Case {
    const char* Name;
    sim::Campaign Campaign;
    sim::Faults Faults;
    BoxKind Kind;
    std::string Caption;
    std::string_view Text;
    std::string Countdown;  // what Label2 shows under the box; nothing once the box is answered
    int Bar;                // and ProgressBar1
  };
  const Case cases[] = {
      {"wrong reply", SmallCampaign(20), {.ReadoutReply = 108}, BoxKind::Error, "Error", notices::ReadoutWrongReply, "", 0},
      {"no measurements", SmallCampaign(0), {}, BoxKind::Plain, "TERRGR95", notices::ReadoutNoMeasurements, "", 0},
      {"silent logger", SmallCampaign(20), {.Silent = true}, BoxKind::Error, "Error", notices::ReadoutLinkFailed, "", 0},
      {"sum differs", SmallCampaign(20), {.WrongSum = true}, BoxKind::Error, "Error", notices::ReadoutLinkFailed,
       Countdown(0), 40},
      {"silent in the block", SmallCampaign(20), {.SilentAfterBlockBytes = 5}, BoxKind::Error, "Error",
       notices::ReadoutLinkFailed, Countdown(1), 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    user.ClearEvents();
    StartLogger(c.Campaign, c.Faults);
    if (ui::Link->PortOpen()) ui::Link->CloseLoggerPort();
    ui::SDIAppForm->Show();
    std::string countdownUnderBox;
    user.DuringBox = [&](const platform::BoxRequest&) { countdownUnderBox = ui::Form2->Label2.Caption(); };
    Widget(ui::SDIAppForm->Button2).click();
    user.DuringBox = {};
    const std::vector<PromptEvent>& events = user.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].What, PromptEvent::Type::Beep);
    EXPECT_EQ(events[1].Box.Kind, c.Kind);
    EXPECT_EQ(events[1].Box.Caption, c.Caption);
    EXPECT_EQ(events[1].Box.Text, c.Text);
    EXPECT_EQ(events[1].Box.Buttons, platform::mbOK);
    EXPECT_EQ(countdownUnderBox, c.Countdown);
    EXPECT_EQ(ui::Form2->Label2.Caption(), "");
    EXPECT_EQ(ui::Form2->ProgressBar1.Position(), c.Bar);
    EXPECT_FALSE(Widget(ui::Form2->Label3).isVisible());
    EXPECT_FALSE(Widget(ui::Form2->ProgressBar2).isVisible());
    EXPECT_FALSE(Widget(ui::Form2->Button1).isVisible());
  }
}

TEST_F(ProgramTest, TheBatteryFigureIsTruncatedAndUnclampedWhileItsBarShowsEmptyOrFull) {
  const std::pair<std::uint16_t, int> cases[] = {{356, 88}, {256, -5}, {400, 129}, {262, 0}};
  for (const auto& [raw, percent] : cases) {
    StartLogger(SmallCampaign(3, raw));
    if (ui::Link->PortOpen()) ui::Link->CloseLoggerPort();
    ui::SDIAppForm->Show();
    Widget(ui::SDIAppForm->Button2).click();
    EXPECT_EQ(ui::Form2->Label3.Caption(), Battery(percent)) << raw;
    EXPECT_EQ(ui::Form2->ProgressBar2.Position(), std::clamp(percent, 0, 100)) << raw;
  }
}

TEST_F(ProgramTest, ALoggerFaultIsReportedAfterTheBatteryAndBeforeTheSaveButtonAppears) {
  sim::Campaign campaign = SmallCampaign(4);
  campaign.Fault = true;
  StartLogger(campaign);
  bool batteryShownDuringBox = false;
  bool saveShownDuringBox = true;
  user.DuringBox = [&](const platform::BoxRequest&) {
    batteryShownDuringBox = Widget(ui::Form2->Label3).isVisible() && ui::Form2->Label3.Caption() == Battery(88);
    saveShownDuringBox = Widget(ui::Form2->Button1).isVisible();
  };
  ShowMainWindow();
  Widget(ui::SDIAppForm->Button2).click();
  ASSERT_EQ(user.Events().size(), 2u);
  EXPECT_EQ(user.Events()[0].What, PromptEvent::Type::Beep);
  EXPECT_EQ(user.Events()[1].Box.Kind, BoxKind::Information);
  EXPECT_EQ(user.Events()[1].Box.Text, notices::LoggerFaultNotice);
  EXPECT_EQ(user.Events()[1].Box.Buttons, platform::mbOK);
  EXPECT_TRUE(batteryShownDuringBox);
  EXPECT_FALSE(saveShownDuringBox);
  EXPECT_TRUE(Widget(ui::Form2->Button1).isVisible());
}

TEST_F(ProgramTest, EverySampleByteRepaintsTheCountdownBeforeTheBarAdvances) {
  sim::Campaign campaign = SmallCampaign(40);
  campaign.Mode |= logger::ModeBits::Coarse;  // 40 block bytes
  StartLogger(campaign);
  ShowMainWindow();
  PaintWatch window;
  PaintWatch countdown;
  Widget(*ui::Form2).installEventFilter(&window);
  Widget(ui::Form2->Label2).installEventFilter(&countdown);
  Widget(ui::SDIAppForm->Button2).click();
  // The window is first painted with the reset display, never with the design-time texts.
  ASSERT_FALSE(window.Seen.empty());
  EXPECT_EQ(window.Seen[0], std::make_pair(std::string(), 0));
  // Then once per sample byte, the countdown new and the bar one step behind it.
  ASSERT_EQ(countdown.Seen.size(), 40u);
  for (int k = 1; k <= 40; ++k) {
    EXPECT_EQ(countdown.Seen[k - 1], std::make_pair(Countdown(logger::RemainingSeconds(40 - k)), k - 1)) << k;
  }
}

TEST_F(ProgramTest, ANewActivationHidesTheLastResultAndReadsAgainWhileBringingToFrontDoesNot) {
  sim::Simulator& logger = StartLogger(SmallCampaign(2));
  ShowMainWindow();
  Widget(ui::SDIAppForm->Button2).click();
  ASSERT_TRUE(Widget(ui::Form2->Button1).isVisible());

  // Pressing the button again while the window is in front runs nothing new.
  ui::Form2->Show();
  QTest::qWait(20);
  // A new activation hides the last result first and reads again; the text gets no second number.
  logger.SetFaults({.ReadoutReply = 0});
  Widget(*ui::SDIAppForm).activateWindow();
  QTest::qWait(20);
  ASSERT_EQ(platform::Application::RememberedForm(), ui::SDIAppForm);
  Widget(ui::SDIAppForm->Button2).click();
  EXPECT_FALSE(Widget(ui::Form2->Button1).isVisible());
  EXPECT_FALSE(Widget(ui::Form2->Label3).isVisible());
  EXPECT_EQ(ui::Form2->Label3.Caption(), notices::BatteryPrefix);
  ASSERT_EQ(user.Boxes().size(), 1u);
  QTest::qWait(20);
  EXPECT_EQ(user.Boxes().size(), 1u);

  const auto requests = logger.ReceivedBytes();
  EXPECT_EQ(std::count(requests.begin(), requests.end(), logger::ReadoutRequest), 2);
}

TEST_F(ProgramTest, ClosingTheReadoutWindowBringsTheMainWindowBackWhichReadsThePortFileAgain) {
  StartLogger(SmallCampaign(2));
  ShowMainWindow();
  Widget(ui::SDIAppForm->Button2).click();
  WritePortFile("COM 1\rchanged meanwhile");
  ui::SDIAppForm->ComboBox1.SetText("COM 4");
  Widget(*ui::Form2).close();
  EXPECT_FALSE(ui::Form2->Visible());
  EXPECT_EQ(platform::Application::RememberedForm(), ui::SDIAppForm);
  EXPECT_EQ(ui::SDIAppForm->ComboBox1.Text(), "COM 1");
}

// The read-out window's close box during a read-out asks; Yes gives the read-out up before its next
// byte and closes the window with the record incomplete, No lets it run to its end with nothing lost.
// Either way the next read-out, with the logger still sending the rest of the given-up block, succeeds.
TEST_F(ProgramTest, TheCloseBoxDuringAReadoutAsksAndYesGivesItUpWhileNoLetsItEnd) {
  using namespace std::chrono_literals;
  struct Case {
    const char* Name;
    int Answer;
    bool WindowStays;
  };
  for (const Case& c : {Case{"yes", platform::mrYes, false}, Case{"no", platform::mrNo, true}}) {
    SCOPED_TRACE(c.Name);
    user.ClearEvents();
    sim::Campaign campaign = SmallCampaign(600);
    campaign.Mode |= logger::ModeBits::Coarse;
    sim::Simulator& logger = StartLogger(campaign);
    logger.SetPace(3ms);
    if (ui::Link->PortOpen()) ui::Link->CloseLoggerPort();
    ui::SDIAppForm->Show();
    user.AnswerBox(c.Answer);
    int countdownWhenAsked = -1;
    user.DuringBox = [&](const platform::BoxRequest&) { countdownWhenAsked = ui::Form2->ProgressBar1.Position(); };
    // The close box, once the block is well under way.
    QTimer closeMidBlock;
    QObject::connect(&closeMidBlock, &QTimer::timeout, &Widget(*ui::Form2), [&closeMidBlock] {
      if (ui::Form2->ProgressBar1.Position() < 20) return;
      closeMidBlock.stop();
      Widget(*ui::Form2).close();
    });
    closeMidBlock.start(5);
    Widget(ui::SDIAppForm->Button2).click();
    closeMidBlock.stop();
    user.DuringBox = {};

    ASSERT_EQ(user.Boxes().size(), 1u);
    EXPECT_EQ(user.Events()[0].What, PromptEvent::Type::Beep);
    EXPECT_EQ(user.Boxes()[0].Kind, BoxKind::Warning);
    EXPECT_EQ(user.Boxes()[0].Text, notices::CancelReadoutQuestion);
    EXPECT_EQ(user.Boxes()[0].Buttons, platform::mbYes | platform::mbNo);
    EXPECT_EQ(platform::DefaultButton(user.Boxes()[0]), platform::mbNo);
    EXPECT_GE(countdownWhenAsked, 20);
    EXPECT_EQ(ui::Form2->Visible(), c.WindowStays);
    EXPECT_EQ(ui::Readout.LastReadoutCompleted, c.WindowStays);
    EXPECT_EQ(Widget(ui::Form2->Button1).isVisible(), c.WindowStays);
    if (c.WindowStays) {
      EXPECT_EQ(ui::Readout.BytesReceived, 600);
    } else {
      EXPECT_LT(ui::Readout.BytesReceived, 600);
      EXPECT_EQ(platform::Application::RememberedForm(), ui::SDIAppForm);
    }

    user.ClearEvents();
    PaintWatch countdown;
    Widget(ui::Form2->Label2).installEventFilter(&countdown);
    Widget(ui::SDIAppForm->Button2).click();
    Widget(ui::Form2->Label2).removeEventFilter(&countdown);
    // While the rest of a given-up block still comes, the countdown label says so.
    const bool waitShown = std::any_of(countdown.Seen.begin(), countdown.Seen.end(), [](const auto& seen) {
      return seen.first.starts_with(notices::LoggerStillSending);
    });
    EXPECT_EQ(waitShown, !c.WindowStays);
    EXPECT_TRUE(user.Events().empty());
    EXPECT_TRUE(Widget(ui::Form2->Button1).isVisible());
    EXPECT_EQ(ui::Readout.BytesReceived, 600);
    Widget(*ui::Form2).close();
  }
}

// An adapter pulled out and plugged back (under another device name) between read-outs and in the
// middle of one: the port is opened again without the port box, a failure names the adapter and
// leaves no countdown, and the journal holds the completed read-outs only.
TEST_F(ProgramTest, AnAdapterPluggedBackIsFoundAgainByTheNextReadoutAndOnlyCompletedReadoutsAreKept) {
  using namespace std::chrono_literals;
  StartLogger(SmallCampaign(20));
  ShowMainWindow();
  Widget(ui::SDIAppForm->Button2).click();
  ASSERT_TRUE(Widget(ui::Form2->Button1).isVisible());

  UnplugLogger();
  sim::Simulator& back = StartLogger(SmallCampaign(600));
  back.SetPace(3ms);
  const std::string device = back.SlavePath();
  QTimer unplugMidBlock;
  QObject::connect(&unplugMidBlock, &QTimer::timeout, &Widget(*ui::Form2), [&] {
    // Well inside this read-out's block (the bar still shows the last one's until it starts).
    if (ui::Form2->ProgressBar1.Max() != 1200 || ui::Form2->ProgressBar1.Position() < 20) return;
    unplugMidBlock.stop();
    UnplugLogger();
  });
  unplugMidBlock.start(5);
  ShowMainWindow();
  Widget(ui::SDIAppForm->Button2).click();
  unplugMidBlock.stop();
  ASSERT_EQ(user.Boxes().size(), 1u);
  EXPECT_EQ(user.Boxes()[0].Kind, BoxKind::Error);
  EXPECT_EQ(user.Boxes()[0].Text, std::string(notices::ReadoutLinkFailed) + "\n" + notices::UnpluggedText(device));
  EXPECT_EQ(ui::Form2->Label2.Caption(), "");
  EXPECT_FALSE(Widget(ui::Form2->Button1).isVisible());
  EXPECT_FALSE(ui::Link->PortOpen());

  StartLogger(SmallCampaign(30));
  user.ClearEvents();
  ShowMainWindow();
  Widget(ui::SDIAppForm->Button2).click();
  EXPECT_TRUE(user.Events().empty());
  EXPECT_TRUE(Widget(ui::Form2->Button1).isVisible());
  EXPECT_EQ(ui::Form2->ProgressBar1.Position(), 60);

  const std::vector<std::filesystem::path> journal = JournalEntries();
  ASSERT_EQ(journal.size(), 2u);
  for (const std::filesystem::path& entry : journal) {
    EXPECT_TRUE(entry.filename().string().find("_zacatek-2001-01-01_1640") != std::string::npos) << entry;
  }
  // The later entry is the last read-out: 30 samples of one sensor, a line each after the header.
  std::ifstream last(journal.back(), std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(last), std::istreambuf_iterator<char>()};
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\r'), 1 + 30);
}

TEST_F(ProgramTest, AClickOnTheMainWindowDuringAReadoutTakesEffectOnlyAfterIt) {
  using namespace std::chrono_literals;
  sim::Simulator& logger = StartLogger(SmallCampaign(100));
  logger.SetPace(2ms);
  ShowMainWindow();
  QTimer::singleShot(100, &Widget(*ui::SDIAppForm),
                     [] { QTest::mouseClick(&Widget(ui::SDIAppForm->Button1), Qt::LeftButton); });
  Widget(ui::SDIAppForm->Button2).click();
  EXPECT_TRUE(Widget(ui::Form2->Button1).isVisible());
  EXPECT_FALSE(ui::Form1->Visible());
  QTest::qWait(50);
  EXPECT_TRUE(ui::Form1->Visible());
}

}  // namespace
