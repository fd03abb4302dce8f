#pragma once
// The program's windows started on a simulated logger on "COM 1", with a scripted user answering
// every box and dialog: what the window benchmarks measure against.

#include <cstdlib>

#include <QApplication>

#include "platform/window/Forms.h"
#include "platform/window/ScriptedPrompts.h"
#include "platform/window/qt/QtWidgets.h"
#include "tools/logger-sim/Simulator.h"
#include "ui/Sdimain.h"
#include "ui/StartUp.h"

namespace bench {

struct WindowRun {
  explicit WindowRun(const sim::Campaign& campaign) : Logger(campaign) {
    setenv("TERRGR_COM1", Logger.SlavePath().c_str(), 1);
    Logger.Start();
    ui::StartUp(Application);
    ui::SDIAppForm->Show();
    QApplication::processEvents();
  }

  sim::Simulator Logger;
  platform::ScriptedPrompts User;
  platform::ScopedPrompts Scope{User};
  platform::Application Application;
};

}  // namespace bench
