#include "ui/Unit4.h"

namespace ui {

TForm4* Form4 = nullptr;

TForm4::TForm4() : platform::TForm("ULOŽENÍ", 192, 117, 544, 375) {
  OnActivate = [this] { FormActivate(); };
}

void TForm4::FormActivate() {}

}  // namespace ui
