// terramigraph-view's entry on Windows: the wide arguments as UTF-8, since the narrow ones come in
// the ANSI code page, which cannot hold every name. Started from a console with no output of its own
// (a program with windows gets none), its messages go to that console.

#include <windows.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/files/win32/WideText.h"
#include "platform/process/LibrarySearch.h"
#include "viewer/Program.h"

int wmain(int argc, wchar_t** argv) {
  // Before anything loads a DLL: the exports run without the window toolkit.
  platform::SearchLibrariesInSystemFolderOnly();
  if (GetStdHandle(STD_ERROR_HANDLE) == nullptr && AttachConsole(ATTACH_PARENT_PROCESS)) {
    SetConsoleOutputCP(CP_UTF8);
    (void)std::freopen("CONOUT$", "w", stdout);
    (void)std::freopen("CONOUT$", "w", stderr);
  }
  std::vector<std::string> arguments;
  for (int i = 0; i < argc; ++i) arguments.push_back(platform::Utf8Text(argv[i]));
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  pointers.push_back(nullptr);
  return viewer::RunProgram(argc, pointers.data());
}
