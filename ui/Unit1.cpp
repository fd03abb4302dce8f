/*
 * Builds the settings window, keeps its plan line in step with the entries and sends checked
 * settings to the logger. The constructor wires each entry's OnChange to ShowPlan. FormActivate
 * sets the calendar and picker from one Clock reading. Button1Click checks the entries, then runs
 * the upload as an exchange job on the shared Link. Calls posted from that job's thread set
 * waiting_, and the job reads waiting_ when deciding whether the cancel question applies. After
 * the job, the outcome is reported and the window closes.
 */
#include "ui/Unit1.h"

#include <optional>
#include <string>
#include <utility>

#include "data/CampaignPlan.h"
#include "logger/Notices.h"
#include "logger/SettingsEntries.h"
#include "logger/SettingsUpload.h"
#include "platform/window/Dialogs.h"
#include "ui/Sdimain.h"

namespace ui {

// Set by application.CreateForm at start-up.
TForm1* Form1 = nullptr;

namespace {

using platform::FontFace;
using platform::FontStyle;

// The font shared by the check boxes, resolution, interval, picker and their labels.
platform::Font EntryFont() { return platform::Font{FontFace::Arial, 13, FontStyle::Bold}; }

// Every report of an upload comes after a beep; a Sent upload has none.
void ShowUploadReport(logger::UploadOutcome outcome, const std::optional<std::string>& unplugged) {
  using logger::UploadOutcome;
  // The text is looked up before the switch; the Sent and Cancelled outcomes then return without
  // using it.
  const std::string_view text = logger::notices::UploadReport(outcome);
  switch (outcome) {
    case UploadOutcome::Sent:
    case UploadOutcome::Cancelled:
      return;
    case UploadOutcome::NotReadOut:
      platform::Beep();
      platform::MessageDlg(text, platform::MsgDlgType::mtInformation, platform::mbCancel, 0);
      return;
    case UploadOutcome::WrongReply:
    case UploadOutcome::LinkFailed: {
      std::string shown(text);
      // The device name is added only for a link failure and only when a gone device was found.
      if (outcome == UploadOutcome::LinkFailed && unplugged) shown += "\n" + logger::notices::UnpluggedText(*unplugged);
      platform::Beep();
      platform::MessageDlg(shown, platform::MsgDlgType::mtError, platform::mbAbort, 0);
      return;
    }
  }
}

}  // namespace

TForm1::TForm1()
    // 25 pixels taller than designed, for the plan's line below the designed controls.
    : platform::TForm("NASTAVENÍ", 194, 178, 544, 400),
      Label1(this, 144, 24, "NASTAVENÍ LOGGERU"),
      CheckBox1(this, 72, 64, 97, 17, "SNIMAČ  1"),
      CheckBox2(this, 72, 88, 97, 17, "SNIMAČ  2"),
      CheckBox3(this, 72, 112, 97, 17, "SNIMAČ  3"),
      CheckBox4(this, 72, 136, 97, 17, "SNIMAČ  4"),
      Label2(this, 272, 88, "ROZLIŠENÍ"),
      ComboBox1(this, 352, 88, 57, 24),
      Label4(this, 184, 136, "INTERVAL MĚŘENÍ minut"),
      Edit1(this, 352, 136, 57, 24, "60"),
      Label3(this, 64, 208, "ČAS PRVNÍHO MĚŘENÍ"),
      DateTimePicker1(this, 136, 248, 89, 24),
      MonthCalendar1(this, 280, 176, 183, 153, platform::FirstCalendarDay, platform::LastCalendarDay),
      Button1(this, 16, 304, 209, 33, "ZAPSAT DO LOGGERU"),
      Label5(this, 72, 44, ""),
      Label6(this, 16, 346, "") {
  Label1.SetFont(platform::Font{FontFace::Arial, 16, FontStyle::Bold});
  Label1.SetTextColour(platform::colors::clBlue);
  // All four sensors start ticked.
  for (platform::TCheckBox* box : {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4}) {
    box->SetFont(EntryFont());
    box->SetChecked(true);
  }
  Label2.SetFont(EntryFont());
  ComboBox1.AddItem("0,1%");
  ComboBox1.AddItem("0,2%");
  // This text goes unchanged into the entries as ResolutionText and into the plan.
  ComboBox1.SetText("0,1%");
  ComboBox1.SetFont(EntryFont());
  Label4.SetFont(EntryFont());
  Edit1.SetFont(EntryFont());
  Label3.SetFont(EntryFont());
  DateTimePicker1.SetFont(EntryFont());
  // The calendar keeps the window's own font.
  Button1.SetFont(platform::Font{FontFace::Arial, 15, FontStyle::Bold});
  Button1.SetTextColour(platform::colors::clYellow);
  Label5.SetFont(platform::Font{FontFace::Arial, 13, FontStyle::Bold});
  Label5.SetTextColour(platform::colors::clRed);
  // Stays hidden until a posted wait notice shows it.
  Label5.Hide();

  // Every entry recomputes the plan, which keeps Label6 in step with what would be sent.
  for (platform::TCheckBox* box : {&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4}) box->OnChange = [this] { ShowPlan(); };
  ComboBox1.OnChange = [this] { ShowPlan(); };
  Edit1.OnChange = [this] { ShowPlan(); };
  DateTimePicker1.OnChange = [this] { ShowPlan(); };
  MonthCalendar1.OnChange = [this] { ShowPlan(); };
  // Gives Label6 a line before the user changes anything.
  ShowPlan();

  SetTabOrder({&CheckBox1, &CheckBox2, &CheckBox3, &CheckBox4, &ComboBox1, &Button1, &DateTimePicker1,
               &MonthCalendar1, &Edit1});

  OnActivate = [this] { FormActivate(); };
  Button1.OnClick = [this] { Button1Click(); };
}

void TForm1::FormActivate() {
  // Read once, so that the day and the time of day come from the same moment.
  const platform::ClockReading now = Clock();
  // A date outside the calendar's range raises here, and the picker keeps its time.
  MonthCalendar1.SetDate(now.Day);
  DateTimePicker1.SetTime(logger::PickerTimeForMinute(logger::MinuteOfDay(now.TimeOfDay)));
}

void TForm1::ShowPlan() {
  const data::PlanVerdict verdict = data::PlanCampaign(
      {{CheckBox1.Checked(), CheckBox2.Checked(), CheckBox3.Checked(), CheckBox4.Checked()}, ComboBox1.Text(),
       Edit1.Text(), logger::StartStampFrom(MonthCalendar1.Date(), DateTimePicker1.Time())});
  // The line is red in two cases: when the choices are refused and there is no plan, or when the
  // plan says the logger's clock ends first.
  const bool warning = !verdict.Plan || verdict.Plan->ClockEndsFirst;
  Label6.SetCaption(verdict.Plan ? data::PlanLine(*verdict.Plan) : std::string(verdict.Message));
  Label6.SetTextColour(warning ? platform::colors::clRed : platform::colors::clWindowText);
}

void TForm1::Button1Click() {
  logger::SettingsEntries entries;
  entries.SensorTicked = {CheckBox1.Checked(), CheckBox2.Checked(), CheckBox3.Checked(), CheckBox4.Checked()};
  entries.ResolutionText = ComboBox1.Text();
  entries.IntervalText = Edit1.Text();
  entries.StartDay = MonthCalendar1.Date();
  entries.StartTimeOfDay = DateTimePicker1.Time();

  // Clock is passed so that the check and FormActivate use the same replaceable clock.
  const logger::EntriesVerdict verdict = logger::CheckSettingsEntries(entries, Clock);
  if (!verdict.Settings) {
    platform::Beep();
    platform::MessageDlg(verdict.Message, platform::MsgDlgType::mtError, platform::mbOK, 0);
    // The interval box is set back only when the verdict asks for it; the other entries keep what
    // the user typed.
    if (verdict.ResetInterval) Edit1.SetText(logger::IntervalResetText);
    return;
  }

  // The upload, with any wait for a logger still sending, runs on a thread of its own; the window's
  // input waits for it.
  const logger::ExchangeWatch watch{&ExchangeStop, [this](int secondsLeft) {
                                      // This callback runs on the exchange thread, so it only
                                      // posts. waiting_ and Label5 are touched on the window
                                      // thread alone.
                                      platform::PostToWindowThread(*this, [this, secondsLeft] {
                                        waiting_ = true;
                                        Label5.SetCaption(logger::notices::StillSendingText(secondsLeft));
                                        Label5.Show();
                                      });
                                    }};
  // Cleared before the job, so that a wait left over from an earlier upload cannot make this one
  // cancellable.
  waiting_ = false;
  logger::UploadOutcome outcome = logger::UploadOutcome::Cancelled;
  const ExchangeEnd end = RunExchangeJob(
      *this, {[&] {
                // Writes to the local outcome by reference; the job's function returns true only
                // for a link failure.
                outcome = logger::RunSettingsUpload(*Link, *verdict.Settings, watch);
                return outcome == logger::UploadOutcome::LinkFailed;
              },
              logger::notices::CancelUploadQuestion, [this] { return waiting_; }});
  // Reset after the job, so that later activity does not count as a wait.
  waiting_ = false;
  Label5.Hide();
  // When the run ends, no report is shown and the window is not closed.
  if (end.EndsRun) return;
  // Cancelled otherwise: the run is ending on a signal.
  if (outcome == logger::UploadOutcome::Cancelled && !end.GivenUp) return;
  ShowUploadReport(outcome, end.Unplugged);
  // The window closes after every reported upload.
  Close();
}

}  // namespace ui
