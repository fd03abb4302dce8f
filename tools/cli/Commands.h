#pragma once
// The commands: readout and setup each run one exchange on the windows' own logic, ports lists the
// ports; each gives its exit status.

#include <ostream>

#include "tools/cli/ExitStatus.h"
#include "tools/cli/Options.h"

namespace cli {

// Where a command writes: results to out, progress and errors to err.
struct Streams {
  std::ostream& Out;
  std::ostream& Err;
  bool ErrOnTerminal = false;
};

// A command ends with its exit status, or with 128 + the signal that stopped its exchange.
[[nodiscard]] int RunReadoutCommand(const ReadoutOptions& options, const Streams& streams);
[[nodiscard]] int RunSetupCommand(const SetupOptions& options, const Streams& streams);
// Prints the campaign's plan, or the settings checks' refusal with setup's status.
[[nodiscard]] int RunPlanCommand(const PlanOptions& options, const Streams& streams);
// Lists the ports; always Done.
[[nodiscard]] ExitStatus RunPortsCommand(const PortsOptions& options, const Streams& streams);

}  // namespace cli
