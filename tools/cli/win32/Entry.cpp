// The program's entry on Windows: the wide arguments, since the narrow ones come in the ANSI code
// page, which cannot hold every name; the console set to show the program's UTF-8 output while the
// program runs, and given its own code page back however the program ends (done, an error, Ctrl+C).

#include <windows.h>

#include <string>
#include <vector>

#include "platform/files/win32/WideText.h"
#include "tools/cli/Console.h"

namespace {

// The console's output code page set to UTF-8 for the object's life.
class Utf8ConsoleOutput {
public:
  Utf8ConsoleOutput() : saved_(GetConsoleOutputCP()) {
    if (saved_ != 0) SetConsoleOutputCP(CP_UTF8);
  }
  ~Utf8ConsoleOutput() {
    if (saved_ != 0) SetConsoleOutputCP(saved_);
  }
  Utf8ConsoleOutput(const Utf8ConsoleOutput&) = delete;
  Utf8ConsoleOutput& operator=(const Utf8ConsoleOutput&) = delete;

private:
  UINT saved_;  // 0: no console
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
  const Utf8ConsoleOutput console;
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(platform::Utf8Text(argv[i]));
  return cli::RunProgram(arguments);
}
