#pragma once
// The two commands: each runs one exchange on the windows' own logic and gives its exit status.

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

[[nodiscard]] ExitStatus RunReadoutCommand(const ReadoutOptions& options, const Streams& streams);
[[nodiscard]] ExitStatus RunSetupCommand(const SetupOptions& options, const Streams& streams);

}  // namespace cli
