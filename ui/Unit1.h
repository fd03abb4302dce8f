#pragma once
// The settings window: the user's choices for the next campaign, checked and sent to the logger by
// its button, which closes the window after every upload.

#include "platform/clock/DateTime.h"
#include "platform/window/Controls.h"
#include "platform/window/Forms.h"
#include "platform/window/ValueControls.h"

namespace ui {

class TForm1 : public platform::TForm {
public:
  TForm1();

  platform::TLabel Label1;
  platform::TCheckBox CheckBox1;
  platform::TCheckBox CheckBox2;
  platform::TCheckBox CheckBox3;
  platform::TCheckBox CheckBox4;
  platform::TLabel Label2;
  platform::TComboBox ComboBox1;
  platform::TLabel Label4;
  platform::TEdit Edit1;
  platform::TLabel Label3;
  platform::TDateTimePicker DateTimePicker1;
  platform::TMonthCalendar MonthCalendar1;
  platform::TButton Button1;
  // The wait for a logger still sending, shown only meanwhile.
  platform::TLabel Label5;
  // The campaign's plan below the designed controls: how many measurements fit and when the last
  // falls, red when the logger's clock ends first or a choice is refused. Follows every change.
  platform::TLabel Label6;

  // The PC's clock, read once by each handler; tests put a clock of their own here.
  platform::ClockSource Clock = platform::ReadLocalClock;

  void FormActivate();
  void Button1Click();

private:
  void ShowPlan();

  // A logger still sending is waited out before the upload: only that wait may be given up.
  bool waiting_ = false;
};

extern TForm1* Form1;

}  // namespace ui
