// terramigraph: the PC side of the four-input measurement logger.

#include <QApplication>

#include "platform/qt/EndSignals.h"
#include "platform/qt/Forms.h"
#include "ui/Sdimain.h"
#include "ui/StartUp.h"

int main(int argc, char** argv) {
  QApplication toolkit(argc, argv);
  platform::Application application;
  ui::StartUp(application);
  // Asked to end from outside: a running exchange stops before its next byte and the link is closed
  // as at any other end of the run.
  platform::OnEndRequest([] {
    ui::ExchangeStop.Request();
    platform::Application::EndRun();
  });
  const int exitCode = application.Run();
  ui::Finish();
  return exitCode;
}
