// The program's entry on Windows: the wide arguments, since the narrow ones come in the ANSI code
// page, which cannot hold every name; the console set to show the program's UTF-8 output.

#include <windows.h>

#include <string>
#include <vector>

#include "platform/files/win32/WideText.h"
#include "tools/cli/Console.h"

int wmain(int argc, wchar_t** argv) {
  SetConsoleOutputCP(CP_UTF8);
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(platform::Utf8Text(argv[i]));
  return cli::RunProgram(arguments);
}
