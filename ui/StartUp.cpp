/*
 * Creates the run's closed link, its title, icon and hidden windows, and at the end leaves closing
 * the link to the main window's module.
 */
#include "ui/StartUp.h"

#include "ui/Emblem.h"
#include "ui/Sdimain.h"
#include "ui/Unit1.h"
#include "ui/Unit2.h"
#include "ui/Unit4.h"

namespace ui {

void StartUp(platform::Application& application) {
  // Comes before any window, because their handlers dereference Link.
  Link.emplace();
  application.SetTitle("TERRGR95");
  application.SetIcon(DrawWindowIcon());
  application.CreateForm(SDIAppForm);
  application.CreateForm(Form1);
  application.CreateForm(Form2);
  application.CreateForm(Form4);
}

void Finish() { SdimainFinalization(); }

}  // namespace ui
