#pragma once
// Ctrl-C, SIGTERM and SIGHUP stop the running exchange before its next byte, so that the command
// closes its port (no exclusive flag left behind) and ends with 128 + the signal. SIGPIPE is ignored:
// a standard output that went away shows as a failed write, not as a death before the file is saved.
// On Windows, Ctrl-C, Ctrl-Break and closing the console do the same (posix/, win32/).

#include "logger/QuietLine.h"

namespace cli {

// The handlers only set the stop request and remember the signal.
void InstallStopSignals();

[[nodiscard]] const logger::StopRequest& StopSignalRequest();
// The last stop signal that came, 0 when none did.
[[nodiscard]] int StopSignalNumber();

// 128 + the signal, the status a shell gives a command ended by it.
[[nodiscard]] inline int StatusForSignal(int signal) { return 128 + signal; }

}  // namespace cli
