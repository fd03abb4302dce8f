/*
 * Runs a read-out each time the read-out window is activated, then shows its result. FormActivate
 * resets the controls and renews the port. It then runs RunReadout into the global Readout on the
 * exchange thread, while progress and countdown arrive as calls posted to the window thread.
 * Meanwhile, close boxes go to CloseBoxDuringReadout, which may set giveUp_ and endRun_ and
 * request a stop. Afterwards a completed read-out is journalled, a gone device's port is closed,
 * and the window either ends the run, closes, or shows the outcome. Button1 shows Form4.
 */
#include "ui/Unit2.h"

#include <optional>
#include <string>
#include <utility>

#include "data/ReadoutJournal.h"
#include "logger/Encodings.h"
#include "logger/Notices.h"
#include "platform/clock/DateTime.h"
#include "platform/window/Dialogs.h"
#include "ui/Sdimain.h"
#include "ui/Unit4.h"

namespace ui {

TForm2* Form2 = nullptr;
// Filled by RunReadout; ShowOutcome reads BatteryPercent and LoggerFault from it.
logger::ReadoutRecord Readout;

namespace {

using platform::FontFace;
using platform::FontStyle;
namespace notices = logger::notices;

}  // namespace

TForm2::TForm2()
    : platform::TForm("ČTENÍ DAT", 192, 117, 544, 375),
      Label1(this, 184, 24, "ČTENÍ  DAT"),
      ProgressBar1(this, 152, 80, 150, 16),
      Label2(this, 152, 120, "Zbývá sekund    "),
      ProgressBar2(this, 152, 184, 150, 16),
      Label3(this, 120, 232, "Energie napájecího článku   "),
      Button1(this, 152, 288, 155, 41, "ULOŽIT  DATA") {
  Label1.SetFont(platform::Font{FontFace::Arial, 16, FontStyle::Bold});
  Label1.SetTextColour(platform::colors::clBlue);
  ProgressBar1.SetStep(1);
  Label2.SetFont(platform::Font{FontFace::Arial, 13, FontStyle::Bold});
  Label2.SetTextColour(platform::colors::clRed);
  // The battery bar, its label and the save button stay hidden until a read-out completes.
  ProgressBar2.Hide();
  Label3.SetFont(platform::Font{FontFace::Arial, 13, FontStyle::Bold});
  Label3.SetTextColour(platform::colors::clRed);
  Label3.Hide();
  Button1.SetFont(platform::Font{FontFace::Arial, 15, FontStyle::Bold});
  Button1.SetTextColour(platform::colors::clYellow);
  Button1.Hide();

  OnActivate = [this] { FormActivate(); };
  Button1.OnClick = [this] { Button1Click(); };
}

void TForm2::FormActivate() {
  // Resets everything an earlier read-out showed.
  ProgressBar1.SetPosition(0);
  ProgressBar2.Hide();
  Label2.SetCaption("");
  Label3.Hide();
  // The caption is reset to the bare prefix because ShowOutcome appends the percentage to the
  // current caption; without this, the percentages would pile up.
  Label3.SetCaption(notices::BatteryPrefix);
  Button1.Hide();
  // The reset is on the screen before the first byte comes.
  Repaint();

  // The record and the link belong to the exchange's thread until it returns; the window learns of
  // its progress through calls posted to the window thread, in order.
  const logger::ReadoutProgress progress{
      [this](std::uint32_t blockSize) {
        platform::PostToWindowThread(*this, [this, blockSize] {
          // The bar's range becomes the block size, and each countdown report below moves it one
          // step.
          ProgressBar1.SetRange(0, static_cast<int>(blockSize));
          ProgressBar1.SetStep(1);
        });
      },
      [this](int remainingSeconds) {
        platform::PostToWindowThread(*this, [this, remainingSeconds] {
          Label2.SetCaption(std::string(notices::CountdownPrefix) + std::to_string(remainingSeconds));
          // The window thread is free, so the rest of the window paints itself when it needs to; the
          // countdown is painted at once, before the bar moves.
          Label2.Repaint();
          // Steps after the label's repaint, so the new count shows first.
          ProgressBar1.StepIt();
        });
      }};
  const logger::ExchangeWatch watch{&ExchangeStop, [this](int secondsLeft) {
                                      platform::PostToWindowThread(*this, [this, secondsLeft] {
                                        Label2.SetCaption(notices::StillSendingText(secondsLeft));
                                      });
                                    }};

  // Renewed before the exchange. The gone device's name is kept in case the port could not be
  // reopened.
  std::optional<std::string> unplugged = RenewPortIfDeviceGone();
  // Cleared for each read-out, since only CloseBoxDuringReadout sets them.
  giveUp_ = false;
  endRun_ = false;
  logger::ReadoutOutcome outcome = logger::ReadoutOutcome::Cancelled;
  RunExchangeHoldingInput([&] { outcome = logger::RunReadout(Readout, *Link, progress, watch); },
                          [this](platform::TForm& form) { return CloseBoxDuringReadout(form); });
  // Kept before anything is shown or asked; a journal that cannot be written is told after the
  // read-out's own outcome and changes nothing else.
  std::string journalProblem;
  // Only a completed read-out is journalled, stamped with the PC's local clock.
  if (outcome == logger::ReadoutOutcome::Completed) {
    journalProblem = data::KeepInJournal(Readout, platform::ReadLocalClock()).Problem;
  }
  if (outcome == logger::ReadoutOutcome::LinkFailed) {
    // A device found gone after the failure replaces any name found before the exchange.
    if (std::optional<std::string> gone = ClosePortIfDeviceGone()) unplugged = std::move(gone);
  }

  // Ending the run takes precedence over giving up, which takes precedence over showing the
  // outcome.
  if (endRun_) {
    platform::Application::EndRun();
  } else if (giveUp_) {
    Close();
  } else if (outcome != logger::ReadoutOutcome::Cancelled) {
    ShowOutcome(outcome, unplugged);
    TellJournalProblem(journalProblem);
  }
  // Cancelled otherwise: the run is ending on a signal.
}

bool TForm2::CloseBoxDuringReadout(platform::TForm& form) {
  // Close boxes of other windows return false; only this window and the main window get the
  // question.
  if (&form != this && &form != SDIAppForm) return false;
  platform::Beep();
  if (platform::MessageDlg(notices::CancelReadoutQuestion, platform::MsgDlgType::mtWarning,
                           platform::mbYes | platform::mbNo, 0, platform::mbNo) != platform::mrYes) {
    // Answering No leaves the flags and the stop request untouched, so the read-out goes on.
    return true;
  }
  giveUp_ = true;
  // Once set, endRun_ stays set; a Yes on the main window's close box ends the run.
  endRun_ = endRun_ || &form == SDIAppForm;
  // The exchange then stops before its next byte, and FormActivate acts on the flags.
  ExchangeStop.Request();
  return true;
}

void TForm2::ShowOutcome(logger::ReadoutOutcome outcome, const std::optional<std::string>& unplugged) {
  using logger::ReadoutOutcome;
  switch (outcome) {
    case ReadoutOutcome::Completed: {
      Label3.Show();
      ProgressBar2.Show();
      // The whole percentage feeds both the caption and the bar.
      const int charge = logger::WholeBatteryPercent(Readout.BatteryPercent);
      Label3.SetCaption(Label3.Caption() + std::to_string(charge) + "%");
      ProgressBar2.SetPosition(charge);
      // Only the value 1 brings up the notice; the save button is shown either way.
      if (Readout.LoggerFault == 1) {
        platform::Beep();
        platform::MessageDlg(notices::LoggerFaultNotice, platform::MsgDlgType::mtInformation,
                             platform::mbOK, 0);
      }
      Button1.Show();
      break;
    }
    case ReadoutOutcome::WrongReply:
      platform::Beep();
      platform::MessageDlg(notices::ReadoutWrongReply, platform::MsgDlgType::mtError, platform::mbOK, 0);
      break;
    case ReadoutOutcome::NoMeasurements:
      platform::Beep();
      platform::ShowMessage(notices::ReadoutNoMeasurements);
      break;
    case ReadoutOutcome::LinkFailed: {
      std::string text(notices::ReadoutLinkFailed);
      if (unplugged) text += "\n" + notices::UnpluggedText(*unplugged);
      platform::Beep();
      platform::MessageDlg(text, platform::MsgDlgType::mtError, platform::mbOK, 0);
      break;
    }
    case ReadoutOutcome::Cancelled:
      break;
  }
  // A countdown that stopped part-way would stay frozen after the box.
  if (outcome != ReadoutOutcome::Completed) Label2.SetCaption("");
}

void TForm2::TellJournalProblem(const std::string& problem) {
  // Told at most once while the window exists; nothing in this file clears journalProblemTold_.
  if (problem.empty() || journalProblemTold_) return;
  journalProblemTold_ = true;
  platform::Beep();
  platform::MessageDlg(problem, platform::MsgDlgType::mtWarning, platform::mbOK, 0);
}

// The read data stay in Readout for the window shown here.
void TForm2::Button1Click() { Form4->Show(); }

}  // namespace ui
