#pragma once
// The save window: writes the last read-out to a file of the user's choice and shows the file.

#include "platform/qt/Forms.h"

namespace ui {

class TForm4 : public platform::TForm {
public:
  TForm4();

  void FormActivate();
};

extern TForm4* Form4;

}  // namespace ui
