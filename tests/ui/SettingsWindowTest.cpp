// The settings window: activation, the checks of its entries with their boxes, the upload to the
// simulated logger and its reports, and closing after every upload.

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "logger/Notices.h"
#include "logger/SettingsEntries.h"
#include "logger/SettingsUpload.h"
#include "tests/support/PlanCases.h"
#include "tests/ui/ProgramFixture.h"
#include "ui/Unit1.h"

namespace {

using platform::qt::Widget;

using platform::BoxKind;
using platform::PromptEvent;
namespace notices = logger::notices;

// Today is the day number that the clock, the calendar and the expected dates are built from;
// later steps use Today + 1 or Today + 3 to mean the following days.
const int Today = platform::EncodeDate(2024, 3, 15);
// 2024-03-15 14:07 as a MinuteStamp.
constexpr logger::MinuteStamp Now = 12203407;

// Builds a clock that returns the same reading on every call, so the window's idea of now is fixed
// and no check depends on when it runs. The time of day is encoded once and captured by value, so
// the returned source stays valid after this function returns.
platform::ClockSource ClockAt(int day, int hour, int minute, int second) {
  const double timeOfDay = platform::EncodeTime(hour, minute, second, 0);
  return [=] { return platform::ClockReading{day, timeOfDay}; };
}

class SettingsWindowTest : public ProgramTest {
protected:
  // The clock stands at 14:07:35. The 35 seconds let the checks show that the picker drops the
  // seconds and reads 14:07:00.
  SettingsWindowTest() { form.Clock = ClockAt(Today, 14, 7, 35); }

  // The stamp the window's calendar and picker give now.
  [[nodiscard]] logger::MinuteStamp ShownStartStamp() const {
    // Combines the calendar's date and the picker's time through the same logger function, so a
    // check can compare the window's choice with Now as a single number.
    return logger::StartStampFrom(form.MonthCalendar1.Date(), form.DateTimePicker1.Time());
  }

  // Sets all four sensor boxes in argument order. Every entry check depends on the exact set of
  // ticked boxes.
  void TickSensors(bool s1, bool s2, bool s3, bool s4) {
    form.CheckBox1.SetChecked(s1);
    form.CheckBox2.SetChecked(s2);
    form.CheckBox3.SetChecked(s3);
    form.CheckBox4.SetChecked(s4);
  }

  // Waits for the simulator's thread to take the frame the window has sent.
  static std::vector<sim::ReceivedFrame> FramesOf(const sim::Simulator& logger) {
    // Polls up to 100 times at 10 ms, which gives the simulator's thread about a second. It then
    // returns whatever list is there, possibly empty, and the caller's size assertion reports a
    // frame that never arrived.
    for (int i = 0; i < 100 && logger.ReceivedFrames().empty(); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return logger.ReceivedFrames();
  }

  // A reference to the window that ui::Form1 points to when the fixture is built. Every step in a
  // test works on that same object, so clock, ticks and entries carry over from step to step.
  ui::TForm1& form = *ui::Form1;
};

TEST_F(SettingsWindowTest, ActivationPutsTodayIntoTheCalendarAndTheCurrentMinuteIntoThePicker) {
  form.Show();
  // Showing the window puts the clock's day into the calendar. The picker gets the clock's minute
  // with the 35 seconds cut.
  EXPECT_EQ(form.MonthCalendar1.Date(), Today);
  EXPECT_EQ(Widget(form.DateTimePicker1).text().toStdString(), "14:07:00");
  EXPECT_EQ(ShownStartStamp(), Now);

  // Every activation overwrites what the user chose.
  form.MonthCalendar1.SetDate(Today + 3);
  form.DateTimePicker1.SetTime(platform::EncodeTime(9, 15, 0, 0));
  // Before the second show, the clock moves to the last second of the next day. The calendar and
  // the picker must follow the clock rather than keep the user's Today + 3 and 9:15.
  form.Clock = ClockAt(Today + 1, 23, 59, 59);
  // The main window is shown in between, so the settings window is shown again after another
  // window, as the user would reach it.
  ui::SDIAppForm->Show();
  form.Show();
  EXPECT_EQ(form.MonthCalendar1.Date(), Today + 1);
  EXPECT_EQ(Widget(form.DateTimePicker1).text().toStdString(), "23:59:00");
  // Worked numbers: the stamp moves one day (1440 minutes) plus the change in time of day. 23:59
  // is 1439 minutes and 14:07 is 847, so the stamp is Now + 1440 + 592 = Now + 2032.
  EXPECT_EQ(ShownStartStamp(), Now + 1440 + (23 * 60 + 59) - (14 * 60 + 7));
  // Both dates lie inside the calendar's range, so no beep and no box may appear.
  EXPECT_TRUE(user.Events().empty());
}

TEST_F(SettingsWindowTest, TabWalksTheControlsInTheDesignedOrderAndTheTimePickerIsOneStop) {
  form.Show();
  Widget(form).activateWindow();
  // The focus checks below need the window to be active, so the test waits for activation before
  // sending any Tab.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Widget(form)));
  // Focus starts on CheckBox1. The order list therefore begins with the control after it and ends
  // back on CheckBox1, which shows that the Tab cycle wraps around.
  Widget(form.CheckBox1).setFocus();
  const std::vector<QWidget*> order = {&Widget(form.CheckBox2), &Widget(form.CheckBox3), &Widget(form.CheckBox4),
                                       &Widget(form.ComboBox1), &Widget(form.Button1), &Widget(form.DateTimePicker1),
                                       &Widget(form.MonthCalendar1), &Widget(form.Edit1), &Widget(form.CheckBox1)};
  // The calendar takes the focus through the day table inside it.
  const auto holder = [](QWidget* control) {
    // A composite control such as the calendar hands the focus to a child widget. Focus counts as
    // held if it is on the control itself or on any widget inside it.
    QWidget* focus = QApplication::focusWidget();
    return focus != nullptr && (focus == control || control->isAncestorOf(focus));
  };
  for (QWidget* next : order) {
    // Each Tab goes to whichever widget holds the focus now, as a real key press would.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // The message names both the expected class and the class that has the focus, so a wrong order
    // shows where the focus went.
    ASSERT_TRUE(holder(next)) << "expected " << next->metaObject()->className() << ", focus on "
                              << QApplication::focusWidget()->metaObject()->className();
  }
  Widget(form.DateTimePicker1).setFocus();
  // Shift+Tab from the picker must leave it and land on Button1 at once. Together with the forward
  // loop, this shows the picker is a single stop in both directions.
  QTest::keyClick(&Widget(form.DateTimePicker1), Qt::Key_Backtab, Qt::ShiftModifier);
  EXPECT_TRUE(holder(&Widget(form.Button1)));
}

TEST_F(SettingsWindowTest, TodayOutsideTheCalendarGoesToTheDefaultHandlerAndThePickerKeepsItsTime) {
  // The clock's day is one day past 31.12.2030, the calendar's last date as quoted in the expected
  // message.
  form.Clock = ClockAt(platform::EncodeDate(2031, 1, 1), 10, 0, 0);
  // The picker is set before Show, so the check can see that Show leaves it alone when the date
  // cannot be taken.
  form.DateTimePicker1.SetTime(platform::EncodeTime(8, 45, 0, 0));
  form.Show();
  ASSERT_EQ(user.Boxes().size(), 1u);
  EXPECT_EQ(user.Boxes()[0].Kind, BoxKind::Failure);
  EXPECT_EQ(user.Boxes()[0].Caption, "TERRGR95");
  EXPECT_EQ(user.Boxes()[0].Text, "Date 1.1.2031 is outside the calendar's range 1.1.2001 to 31.12.2030.");
  // The picker keeps 8:45:00 and is not moved to the clock's 10:00.
  EXPECT_EQ(Widget(form.DateTimePicker1).text().toStdString(), "8:45:00");
  // The failure does not close or hide the window.
  EXPECT_TRUE(form.Visible());
}

TEST_F(SettingsWindowTest, EveryFailedCheckBeepsShowsItsErrorBoxAndLeavesTheWindowOpen) {
  // Each row holds the typed interval, the four ticks, the start offset, the expected message and
  // what the interval field must read once the box is gone.
  struct Case {
    const char* Interval;
    std::array<bool, 4> Ticks;
    int StartMinutesAhead;  // of the first measurement, from the current minute
    std::string_view Message;
    const char* IntervalAfter;
  };
  // All and None are the two tick sets used most. A None row also shows that the tick check is
  // never reached when an earlier check fails.
  constexpr std::array<bool, 4> All{true, true, true, true};
  constexpr std::array<bool, 4> None{false, false, false, false};
  // The rows follow the order of the checks: parse, range, ticks, start time. Rows with several
  // faults expect only the first check's message. 2147483648 is one past the largest 32-bit signed
  // int, so it fails as not an integer, while "$FFFFFFFF" parses but is out of range. "29999" at
  // one minute ahead is too soon; the passing uploads later use two minutes. Parse and range
  // failures put "60" back, and later failures keep the typed text.
  const Case cases[] = {
      {"60 ", All, 10, notices::IntervalNotInteger, "60"},
      {"6 0", All, 10, notices::IntervalNotInteger, "60"},
      {"-$3C", All, 10, notices::IntervalNotInteger, "60"},
      {"", All, 10, notices::IntervalNotInteger, "60"},
      {"2147483648", All, 10, notices::IntervalNotInteger, "60"},
      {"abc", None, 0, notices::IntervalNotInteger, "60"},  // the interval is checked first
      {"0", All, 10, notices::IntervalOutOfRange, "60"},
      {"30000", All, 10, notices::IntervalOutOfRange, "60"},
      {"$FFFFFFFF", All, 10, notices::IntervalOutOfRange, "60"},
      {"-5", None, 0, notices::IntervalOutOfRange, "60"},
      {"45", None, 0, notices::NoSensorTicked, "45"},
      {"0x3C", {false, false, false, true}, 0, notices::StartTooSoon, "0x3C"},
      {"29999", All, 1, notices::StartTooSoon, "29999"},
  };
  // Shown once for all rows. Each row resets every entry it depends on, so rows cannot affect one
  // another.
  form.Show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Interval);
    // Events are cleared so that the count of two below covers only this row's click.
    user.ClearEvents();
    form.Edit1.SetText(c.Interval);
    TickSensors(c.Ticks[0], c.Ticks[1], c.Ticks[2], c.Ticks[3]);
    form.MonthCalendar1.SetDate(Today);
    // Calendar back to Today and picker at 14:07 plus the row's offset. For example, offset 10
    // gives minute 857, which is 14:17.
    form.DateTimePicker1.SetTime(logger::PickerTimeForMinute(14 * 60 + 7 + c.StartMinutesAhead));
    std::string intervalDuringBox;
    // Runs while the box is up and records the interval field at that moment.
    user.DuringBox = [&](const platform::BoxRequest&) { intervalDuringBox = form.Edit1.Text(); };

    Widget(form.Button1).click();
    const std::vector<PromptEvent>& events = user.Events();
    // Exactly a beep and then one box. A missing beep or an extra box stops the row here, before
    // the field checks.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].What, PromptEvent::Type::Beep);
    EXPECT_EQ(events[1].Box.Kind, BoxKind::Error);
    EXPECT_EQ(events[1].Box.Caption, "Error");
    EXPECT_EQ(events[1].Box.Text, c.Message);
    EXPECT_EQ(events[1].Box.Buttons, platform::mbOK);
    // The field is set back only after the box.
    EXPECT_EQ(intervalDuringBox, c.Interval);
    // Checked after the box has closed, when the field has been set back or left as typed.
    EXPECT_EQ(form.Edit1.Text(), c.IntervalAfter);
    EXPECT_TRUE(form.Visible());
  }
}

TEST_F(SettingsWindowTest, EntriesThatPassEveryCheckGoToTheUploadAndTheWindowCloses) {
  // The link is closed, so each upload fails at its request and says so.
  const char* const intervals[] = {" 60", "+60", "060", "$3C", "x3c", "0X3c", "1", "29999"};
  for (const char* interval : intervals) {
    SCOPED_TRACE(interval);
    user.ClearEvents();
    // A passing upload closes the settings window, so the main window and then the settings window
    // are shown again for each text.
    ui::SDIAppForm->Show();
    form.Show();
    form.Edit1.SetText(interval);
    // Only the third sensor is ticked, which is enough to pass the tick check.
    TickSensors(false, false, true, false);
    // Two minutes after the clock's 14:07 is far enough ahead. The failure cases show that one
    // minute is too soon.
    form.DateTimePicker1.SetTime(logger::PickerTimeForMinute(14 * 60 + 7 + 2));
    Widget(form.Button1).click();
    // With the link closed, the upload's report is the only box. The assertion stops the check
    // before it reads an element that is not there.
    ASSERT_EQ(user.Boxes().size(), 1u);
    EXPECT_EQ(user.Boxes()[0].Text, notices::UploadLinkFailed);
    // The window closes after the upload even though the upload failed.
    EXPECT_FALSE(form.Visible());
  }
}

TEST_F(SettingsWindowTest, AGoodUploadSendsTheFrameShowsNothingAndTheWindowKeepsTheEntriesForNextTime) {
  // The simulator is kept so that the frame it receives can be read back.
  sim::Simulator& logger = StartLogger(sim::Simulator::DemoCampaign());
  ShowMainWindow();
  Widget(ui::SDIAppForm->Button1).click();
  ASSERT_TRUE(form.Visible());
  TickSensors(true, false, true, false);
  // Down arrow in the combo box takes the next list item, which the trailing note names as "0,2%".
  QTest::keyClick(&Widget(form.ComboBox1), Qt::Key_Down);  // "0,2%" from the list
  form.Edit1.SetText("15");
  // The start is 23 minutes after the clock's 14:07, well past the two-minute lead the checks
  // need.
  form.DateTimePicker1.SetTime(platform::EncodeTime(14, 30, 59, 0));

  Widget(form.Button1).click();
  // The frame arrives on the simulator's thread. A plain read right after the click could run
  // before the frame is stored, so the read goes through FramesOf.
  const std::vector<sim::ReceivedFrame> frames = FramesOf(logger);
  ASSERT_EQ(frames.size(), 1u);
  // The frame is compared whole, byte for byte, so any change in what the window sends must change
  // this list.
  const logger::SettingsFrame expected{186, 53, 143, 186, 53, 166, 0, 15, 21, 3, 55};
  EXPECT_EQ(frames[0].Bytes, expected);
  // A good upload shows no box and no beep.
  EXPECT_TRUE(user.Events().empty());
  EXPECT_FALSE(form.Visible());
  // Once the settings window closes, the application's remembered form is the main window again.
  EXPECT_EQ(platform::Application::RememberedForm(), ui::SDIAppForm);

  // Shown again a day later: the entries as left, the calendar and the picker on the new now.
  form.Clock = ClockAt(Today + 1, 8, 0, 10);
  // Reopened through the main window's button, with the clock at 8:00:10 on the next day.
  Widget(ui::SDIAppForm->Button1).click();
  // Ticks, resolution and interval are as the user left them. Only the calendar and the picker
  // follow the clock.
  EXPECT_TRUE(form.CheckBox1.Checked());
  EXPECT_FALSE(form.CheckBox2.Checked());
  EXPECT_TRUE(form.CheckBox3.Checked());
  EXPECT_FALSE(form.CheckBox4.Checked());
  EXPECT_EQ(form.ComboBox1.Text(), "0,2%");
  EXPECT_EQ(form.Edit1.Text(), "15");
  EXPECT_EQ(form.MonthCalendar1.Date(), Today + 1);
  // The hour has no leading zero, and the ten seconds are cut.
  EXPECT_EQ(Widget(form.DateTimePicker1).text().toStdString(), "8:00:00");
}

TEST_F(SettingsWindowTest, EveryOtherUploadOutcomeIsReportedAfterABeepAndTheWindowStillCloses) {
  struct Case {
    const char* Name;
    sim::Faults Faults;
    BoxKind Kind;
    const char* Caption;
    platform::ButtonSet Buttons;
    std::string_view Text;
  };
  // Each row injects one fault. A reply saying the logger is set up but not read out gives an
  // information box with Cancel. Another reply value, or a silent logger, gives an error box with
  // Abort.
  const Case cases[] = {
      {"not read out", {.UploadReply = logger::SetupNotReadOut}, BoxKind::Information, "Information", platform::mbCancel,
       notices::UploadNotReadOut},
      {"wrong reply", {.UploadReply = 78}, BoxKind::Error, "Error", platform::mbAbort, notices::UploadWrongReply},
      {"silent logger", {.Silent = true}, BoxKind::Error, "Error", platform::mbAbort, notices::UploadLinkFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    user.ClearEvents();
    // A new simulator for each row, with that row's faults.
    sim::Simulator& logger = StartLogger(sim::Simulator::DemoCampaign(), c.Faults);
    // The port is closed if it is open, so each row's upload starts from a closed port.
    if (ui::Link->PortOpen()) ui::Link->CloseLoggerPort();
    ui::SDIAppForm->Show();
    Widget(ui::SDIAppForm->Button1).click();
    ASSERT_TRUE(form.Visible());
    // The picker shows the clock's 14:07, which alone would be too soon. Moving the date to
    // tomorrow lets the checks pass, so the fault is the only cause of a box.
    form.MonthCalendar1.SetDate(Today + 1);

    Widget(form.Button1).click();
    const std::vector<PromptEvent>& events = user.Events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].What, PromptEvent::Type::Beep);
    EXPECT_EQ(events[1].Box.Kind, c.Kind);
    EXPECT_EQ(events[1].Box.Caption, c.Caption);
    EXPECT_EQ(events[1].Box.Buttons, c.Buttons);
    EXPECT_EQ(events[1].Box.Text, c.Text);
    // The window closes whatever the outcome.
    EXPECT_FALSE(form.Visible());
    // Only the request went out.
    EXPECT_EQ(logger.ReceivedBytes(), std::vector<std::uint8_t>{logger::SetupRequest});
  }
}

// A logger still sending the rest of a given-up read-out: the settings window says how long the wait
// may take, and its close box asks whether to give the upload up (Enter: No); Yes closes the window
// with nothing sent.
TEST_F(SettingsWindowTest, TheWaitBeforeAnUploadIsShownAndItsCloseBoxMayGiveTheUploadUp) {
  using namespace std::chrono_literals;
  sim::Campaign campaign;
  // One sensor in coarse mode with 600 samples, so a read-out takes long enough to be given up
  // partway.
  campaign.Mode = logger::ModeBits::Sensor1 | logger::ModeBits::Coarse;
  campaign.Samples = 600;
  sim::Simulator& logger = StartLogger(campaign);
  // A 3 ms pace slows the sending. The logger is then still sending when the settings window is
  // opened.
  logger.SetPace(3ms);
  ShowMainWindow();
  // Yes answers the box that closing the read-out window brings up.
  user.AnswerBox(platform::mrYes);
  QTimer giveUpReadout;
  // Every 5 ms the timer checks the read-out's progress. Once the bar reaches 20, the timer stops
  // itself and closes the read-out window partway through. Form2's widget is the connection's
  // context, so the slot does not outlive it.
  QObject::connect(&giveUpReadout, &QTimer::timeout, &Widget(*ui::Form2), [&giveUpReadout] {
    if (ui::Form2->ProgressBar1.Position() < 20) return;
    giveUpReadout.stop();
    Widget(*ui::Form2).close();
  });
  giveUpReadout.start(5);
  // The assertion after the click expects the read-out window already hidden, so the timer does
  // its work while the click runs.
  Widget(ui::SDIAppForm->Button2).click();
  giveUpReadout.stop();
  ASSERT_FALSE(ui::Form2->Visible());

  // The read-out's events are cleared, so the box count below covers only the upload.
  user.ClearEvents();
  Widget(ui::SDIAppForm->Button1).click();
  ASSERT_TRUE(form.Visible());
  // Tomorrow's date lets the start check pass, so the upload reaches its wait.
  form.MonthCalendar1.SetDate(Today + 1);
  std::string shownWhenAsked;
  // Records Label5's caption while the cancel question is up, which is the wait text the user
  // sees.
  user.DuringBox = [&](const platform::BoxRequest&) { shownWhenAsked = form.Label5.Caption(); };
  user.AnswerBox(platform::mrYes);
  QTimer closeDuringWait;
  // As soon as Label5 becomes visible, meaning the wait is shown, the timer stops itself and
  // closes the settings window, which raises the close box.
  QObject::connect(&closeDuringWait, &QTimer::timeout, &Widget(form), [this, &closeDuringWait] {
    if (!Widget(form.Label5).isVisible()) return;
    closeDuringWait.stop();
    Widget(form).close();
  });
  closeDuringWait.start(5);
  Widget(form.Button1).click();
  closeDuringWait.stop();
  // The hook captures the local shownWhenAsked by reference, so it is cleared before that local
  // goes out of scope.
  user.DuringBox = {};

  ASSERT_EQ(user.Boxes().size(), 1u);
  EXPECT_EQ(user.Boxes()[0].Kind, BoxKind::Warning);
  EXPECT_EQ(user.Boxes()[0].Text, notices::CancelUploadQuestion);
  // Enter presses No, which keeps the upload going.
  EXPECT_EQ(platform::DefaultButton(user.Boxes()[0]), platform::mbNo);
  EXPECT_TRUE(shownWhenAsked.starts_with(notices::LoggerStillSending)) << shownWhenAsked;
  // The caption is the still-sending notice followed by a count that ends in " s".
  EXPECT_TRUE(shownWhenAsked.ends_with(" s")) << shownWhenAsked;
  EXPECT_FALSE(form.Visible());
  EXPECT_FALSE(Widget(form.Label5).isVisible());
  // After Yes, the window closes with the wait label hidden, and no frame reached the logger.
  EXPECT_TRUE(logger.ReceivedFrames().empty());
}

TEST_F(SettingsWindowTest, ThePlansLineFollowsEveryChoiceAsTheCommandLinesPlanDoes) {
  form.Show();
  // The cases are shared with the command line's plan, so both must give the same line for each
  // choice.
  for (const testsupport::PlanCase& c : testsupport::kPlanCases) {
    SCOPED_TRACE(std::string(c.Name));
    TickSensors(c.Sensors[0], c.Sensors[1], c.Sensors[2], c.Sensors[3]);
    // The resolution and the interval as the user types them.
    Widget(form.ComboBox1).lineEdit()->selectAll();
    QTest::keyClicks(Widget(form.ComboBox1).lineEdit(), QString::fromUtf8(c.Resolution.data(), static_cast<int>(c.Resolution.size())));
    Widget(form.Edit1).selectAll();
    // Typing no keys would leave the selected text in place, so an empty interval is made by
    // deleting it explicitly.
    if (c.Interval.empty()) QTest::keyClick(&Widget(form.Edit1), Qt::Key_Delete);
    QTest::keyClicks(&Widget(form.Edit1), QString::fromUtf8(c.Interval.data(), static_cast<int>(c.Interval.size())));
    int year = 0, month = 0, day = 0, hour = 0, minute = 0;
    // StartText is "Y-M-D H:M", and all five fields must be read before the date and time are set.
    ASSERT_EQ(std::sscanf(std::string(c.StartText).c_str(), "%d-%d-%d %d:%d", &year, &month, &day, &hour, &minute), 5);
    form.MonthCalendar1.SetDate(platform::EncodeDate(year, month, day));
    form.DateTimePicker1.SetTime(platform::EncodeTime(hour, minute, 0, 0));

    const QLabel& line = Widget(form.Label6);
    EXPECT_EQ(line.text().toStdString(), c.Line);
    // The line is red for a warning and black otherwise.
    EXPECT_EQ(line.palette().color(QPalette::WindowText), c.Warning ? QColor(255, 0, 0) : QColor(0, 0, 0));
  }
  // Changing choices never beeps or shows a box.
  EXPECT_TRUE(user.Events().empty());
}

TEST_F(SettingsWindowTest, EachControlAloneRenewsThePlansLine) {
  form.Show();
  TickSensors(true, true, true, true);
  form.MonthCalendar1.SetDate(platform::EncodeDate(2027, 1, 4));
  form.DateTimePicker1.SetTime(platform::EncodeTime(8, 0, 0, 0));
  Widget(form.Edit1).selectAll();
  QTest::keyClicks(&Widget(form.Edit1), "10");
  const QLabel& line = Widget(form.Label6);
  // Baseline: four sensors and interval 10 from 4.1.2027 8:00. Worked: 2047 further rows at 10
  // minutes is 20470 minutes, which is 14 days 5 h 10 min, so the last is 18.1.2027 13:10. Each
  // later step changes one control, and a control that does not renew the line leaves the old
  // text.
  ASSERT_EQ(line.text().toStdString(), "Vejde se 2048 měření, poslední 18.1.2027 13:10");

  // The click unticks the fourth sensor, and 2730 rows fit. Worked: 27290 minutes is 18 days 22 h
  // 50 min, so the last is 23.1.2027 6:50.
  QTest::mouseClick(&Widget(form.CheckBox4), Qt::LeftButton);
  EXPECT_EQ(line.text().toStdString(), "Vejde se 2730 měření, poslední 23.1.2027 6:50");
  Widget(form.ComboBox1).lineEdit()->selectAll();
  QTest::keyClicks(Widget(form.ComboBox1).lineEdit(), "0,2%");
  EXPECT_EQ(line.text().toStdString(), "Vejde se 5461 měření, poslední 11.2.2027 6:00");
  // Backspace turns "10" into "1". Worked: 5460 minutes is 3 days 19 h, so the last is 8.1.2027
  // 3:00.
  QTest::keyClick(&Widget(form.Edit1), Qt::Key_Backspace);
  EXPECT_EQ(line.text().toStdString(), "Vejde se 5461 měření, poslední 8.1.2027 3:00");
  // One day later in the calendar moves the last measurement one day. One hour later in the
  // picker, just below, moves it one hour.
  Widget(form.MonthCalendar1).setSelectedDate(QDate(2027, 1, 5));
  EXPECT_EQ(line.text().toStdString(), "Vejde se 5461 měření, poslední 9.1.2027 3:00");
  Widget(form.DateTimePicker1).setTime(QTime(9, 0));
  EXPECT_EQ(line.text().toStdString(), "Vejde se 5461 měření, poslední 9.1.2027 4:00");
}

TEST_F(SettingsWindowTest, ThePlansLineLiesBelowTheDesignedControlsAndFitsTheWindow) {
  form.Show();
  // The widest line of all.
  TickSensors(true, true, true, true);
  // All four sensors, interval 500 and a start late in 2030 give the line with the warning, the
  // widest one.
  form.Edit1.SetText("500");
  form.MonthCalendar1.SetDate(platform::EncodeDate(2030, 12, 15));
  form.DateTimePicker1.SetTime(platform::EncodeTime(1, 56, 0, 0));
  const QWidget& line = Widget(form.Label6);
  // The warning wording must be present, so the measured line really is the widest.
  ASSERT_NE(Widget(form.Label6).text().indexOf(QStringLiteral("skončí dřív")), -1);
  for (const platform::TControl* control : std::initializer_list<const platform::TControl*>{
           &form.Label1, &form.CheckBox4, &form.ComboBox1, &form.Edit1, &form.DateTimePicker1, &form.MonthCalendar1,
           &form.Button1}) {
    // The line's top must lie at or below each listed control's bottom. In Qt, bottom() is the
    // last row inside the rectangle.
    EXPECT_GE(line.geometry().top(), Widget(*control).geometry().bottom());
  }
  const QRect client = Widget(form).contentsRect();
  EXPECT_LE(line.geometry().right(), client.right());
  EXPECT_LE(line.geometry().bottom(), client.bottom());
  // The label is at least as wide as its text needs, so the text is not cut.
  EXPECT_GE(line.geometry().width(), line.sizeHint().width());
}

}  // namespace
