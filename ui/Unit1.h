#pragma once
// The settings window: the user's choices for the next campaign, sent to the logger by its button.

#include "platform/qt/Forms.h"

namespace ui {

class TForm1 : public platform::TForm {
public:
  TForm1();

  void FormActivate();
};

extern TForm1* Form1;

}  // namespace ui
