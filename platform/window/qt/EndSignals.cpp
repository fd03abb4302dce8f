// SIGINT, SIGTERM and SIGHUP through a pipe into the message loop: the handler only writes a byte.

#include <fcntl.h>
#include <unistd.h>

#include <csignal>

#include <QCoreApplication>
#include <QSocketNotifier>

#include "platform/window/EndSignals.h"

namespace platform {

namespace {

int signalPipe[2] = {-1, -1};

extern "C" void OnEndSignal(int) {
  const char byte = 1;
  // Nothing to do if the pipe is full: a request is waiting already.
  [[maybe_unused]] const ssize_t written = write(signalPipe[1], &byte, 1);
}

}  // namespace

void OnEndRequest(std::function<void()> action) {
  if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [action = std::move(action)] {
    char bytes[16];
    while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    action();
  });
  struct sigaction end {};
  end.sa_handler = OnEndSignal;
  sigemptyset(&end.sa_mask);
  // No SA_RESTART: a call that waits on something outside the program (a file, a device) ends with
  // EINTR at the signal, so that the request reaches the message loop instead of waiting behind it.
  end.sa_flags = 0;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &end, nullptr);
}

}  // namespace platform
