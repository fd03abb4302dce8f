#include "tools/cli/Console.h"

#include <windows.h>
#include <shellapi.h>

#include <io.h>

#include <cstdio>

#include "platform/files/win32/WideText.h"

namespace cli {

// The console shows the program's UTF-8 bytes as Czech letters, not as the ANSI code page's.
void PrepareConsole() { SetConsoleOutputCP(CP_UTF8); }

// The narrow arguments come in the ANSI code page, which cannot hold every name: take the system's
// UTF-16 command line instead.
std::vector<std::string> Utf8Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (wide == nullptr) return {argv, argv + argc};
  std::vector<std::string> args;
  for (int i = 0; i < count; ++i) args.push_back(platform::Utf8Text(wide[i]));
  LocalFree(wide);
  return args;
}

bool ErrorsGoToTerminal() { return _isatty(_fileno(stderr)) != 0; }

}  // namespace cli
