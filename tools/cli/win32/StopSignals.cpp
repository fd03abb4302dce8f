// Ctrl-C, Ctrl-Break and the console's close set the same stop request as the POSIX signals do.
// The system calls the handler on a thread of its own, so it only sets the request and remembers
// the event as the signal number a shell reports for it.

#include "tools/cli/StopSignals.h"

#include <windows.h>

#include <atomic>
#include <csignal>

namespace cli {

namespace {

logger::StopRequest stopRequest;
std::atomic<int> lastStopSignal{0};

// How long a closing console waits for the exchange to stop before the system ends the program:
// the longest receive, and a little for closing the port.
constexpr DWORD CloseGrace = 1000;

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT: lastStopSignal = SIGINT; break;
    case CTRL_BREAK_EVENT: lastStopSignal = SIGBREAK; break;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT: lastStopSignal = SIGTERM; break;
    default: return FALSE;
  }
  stopRequest.Request();
  // The system ends the program as soon as a close handler returns.
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) Sleep(CloseGrace);
  return TRUE;
}

}  // namespace

void InstallStopSignals() { SetConsoleCtrlHandler(OnConsoleEvent, TRUE); }

const logger::StopRequest& StopSignalRequest() { return stopRequest; }

int StopSignalNumber() { return lastStopSignal; }

}  // namespace cli
