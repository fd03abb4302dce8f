// The suites that drive Qt's widgets share one QApplication; they run on the offscreen platform unless told otherwise.

#include <cstdlib>

#include <QApplication>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace {

// The offscreen platform cannot raise or grab and says so on every call; nothing else is dropped.
void QuietOffscreenNotes(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (message.startsWith("This plugin does not support")) return;
  qt_message_output(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
  qInstallMessageHandler(QuietOffscreenNotes);
  // Also when the test list is taken at build time, outside the test environment.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  for (const char* port : {"TERRGR_COM1", "TERRGR_COM2", "TERRGR_COM3", "TERRGR_COM4"}) {
    setenv(port, "/nonexistent/terrgr-port", 0);
  }
  QApplication toolkit(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
