// terramigraph: the PC side of the four-input measurement logger.

#include "platform/window/EndSignals.h"
#include "platform/window/Forms.h"
#include "ui/Sdimain.h"
#include "ui/StartUp.h"

int main(int argc, char** argv) {
  platform::Toolkit toolkit(argc, argv);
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
