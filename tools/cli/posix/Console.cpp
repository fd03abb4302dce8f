#include "tools/cli/Console.h"

#include <unistd.h>

namespace cli {

// Terminals here take UTF-8 as it is.
void PrepareConsole() {}

std::vector<std::string> Utf8Arguments(int argc, char** argv) { return {argv, argv + argc}; }

bool ErrorsGoToTerminal() { return isatty(STDERR_FILENO) == 1; }

}  // namespace cli
