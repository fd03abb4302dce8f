#pragma once
// What the command line needs of the system's console: the program's entry with its arguments as
// UTF-8 texts and Czech output shown as such, and whether progress goes to a terminal. One backend
// per system (posix/, win32/).

#include <string>
#include <vector>

namespace cli {

// The program's work, once the system's entry has its arguments (its own name first) as UTF-8.
int RunProgram(const std::vector<std::string>& arguments);
// Whether standard error is a terminal, where progress redraws one line.
[[nodiscard]] bool ErrorsGoToTerminal();

}  // namespace cli
