/*
 * Tells whether standard error is a terminal: isatty returns 1 then.
 */
#include "tools/cli/Console.h"

#include <unistd.h>

namespace cli {

bool ErrorsGoToTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace cli
