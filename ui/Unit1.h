#pragma once
// The settings window: the user's choices for the next campaign, checked and sent to the logger by
// its button, which closes the window after every upload.

#include "platform/clock/DateTime.h"
#include "platform/qt/Controls.h"
#include "platform/qt/Forms.h"
#include "ui/WindowControls.h"

namespace ui {

class TForm1 : public platform::TForm {
public:
  TForm1();

  platform::TLabel Label1;
  TCheckBox CheckBox1;
  TCheckBox CheckBox2;
  TCheckBox CheckBox3;
  TCheckBox CheckBox4;
  platform::TLabel Label2;
  platform::TComboBox ComboBox1;
  platform::TLabel Label4;
  TEdit Edit1;
  platform::TLabel Label3;
  TDateTimePicker DateTimePicker1;
  TMonthCalendar MonthCalendar1;
  platform::TButton Button1;

  // The PC's clock, read once by each handler; tests put a clock of their own here.
  platform::ClockSource Clock = platform::ReadLocalClock;

  void FormActivate();
  void Button1Click();
};

extern TForm1* Form1;

}  // namespace ui
