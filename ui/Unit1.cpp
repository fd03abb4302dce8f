#include "ui/Unit1.h"

namespace ui {

TForm1* Form1 = nullptr;

TForm1::TForm1() : platform::TForm("NASTAVENÍ", 194, 178, 544, 375) {
  OnActivate = [this] { FormActivate(); };
}

void TForm1::FormActivate() {}

}  // namespace ui
