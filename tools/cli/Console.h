#pragma once
// What the command line needs of the system's console: its arguments as UTF-8 texts, Czech output
// shown as such, and whether progress goes to a terminal. One backend per system (posix/, win32/).

#include <string>
#include <vector>

namespace cli {

// Sets the console up for the program's UTF-8 output; call once, first.
void PrepareConsole();
// The program's arguments, its own name first, as UTF-8.
[[nodiscard]] std::vector<std::string> Utf8Arguments(int argc, char** argv);
// Whether standard error is a terminal, where progress redraws one line.
[[nodiscard]] bool ErrorsGoToTerminal();

}  // namespace cli
