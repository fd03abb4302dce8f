#include "tools/cli/StopSignals.h"

#include <csignal>

namespace cli {

namespace {

// Set by the signal handler, read by the exchange: both async-signal-safe.
logger::StopRequest stopRequest;
volatile std::sig_atomic_t lastStopSignal = 0;

extern "C" void OnStopSignal(int signal) {
  lastStopSignal = signal;
  stopRequest.Request();
}

}  // namespace

void InstallStopSignals() {
  struct sigaction stop {};
  stop.sa_handler = OnStopSignal;
  sigemptyset(&stop.sa_mask);
  // No SA_RESTART: a call that waits on something outside the program (a file, a terminal) ends
  // with EINTR at the signal instead of waiting on. The link's own waits go round again within
  // their deadlines, and the exchange looks at the request between bytes.
  stop.sa_flags = 0;
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaction(signal, &stop, nullptr);

  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  sigaction(SIGPIPE, &ignore, nullptr);
}

const logger::StopRequest& StopSignalRequest() { return stopRequest; }

int StopSignalNumber() { return lastStopSignal; }

}  // namespace cli
