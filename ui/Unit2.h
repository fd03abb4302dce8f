#pragma once
// The read-out window: every activation reads the logger out, with a progress bar and a countdown,
// then shows the battery charge and offers the save window, or shows why the read-out failed.

#include <optional>
#include <string>

#include "logger/Readout.h"
#include "platform/window/Controls.h"
#include "platform/window/Forms.h"

namespace ui {

class TForm2 : public platform::TForm {
public:
  TForm2();

  platform::TLabel Label1;
  platform::TProgressBar ProgressBar1;
  platform::TLabel Label2;
  platform::TProgressBar ProgressBar2;
  platform::TLabel Label3;
  platform::TButton Button1;

  void FormActivate();
  void Button1Click();

private:
  // unplugged: the device of the port when it went away before or during the read-out.
  void ShowOutcome(logger::ReadoutOutcome outcome, const std::optional<std::string>& unplugged);
  // The close box of this window or of the main window during a read-out: asks whether to give it up.
  bool CloseBoxDuringReadout(platform::TForm& form);

  // Tells the journal's problem the first time a read-out could not be kept in this run: a journal
  // that cannot be written stays so, and one box says it.
  void TellJournalProblem(const std::string& problem);

  bool giveUp_ = false;
  bool endRun_ = false;
  bool journalProblemTold_ = false;
};

extern TForm2* Form2;
// The program's one read-out record: zero at start, written in place by every read-out, never
// cleared; the save window reads it.
extern logger::ReadoutRecord Readout;

}  // namespace ui
