// terramigraph: the PC side of the four-input measurement logger.

#include <QApplication>

#include "platform/qt/Forms.h"
#include "ui/StartUp.h"

int main(int argc, char** argv) {
  QApplication toolkit(argc, argv);
  platform::Application application;
  ui::StartUp(application);
  const int exitCode = application.Run();
  ui::Finish();
  return exitCode;
}
