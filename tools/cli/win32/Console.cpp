/*
 * Tells whether standard error is a console: _isatty returns nonzero then.
 */
#include "tools/cli/Console.h"

#include <io.h>

#include <cstdio>

namespace cli {

bool ErrorsGoToTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace cli
