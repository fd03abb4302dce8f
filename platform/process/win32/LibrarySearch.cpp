#include "platform/process/LibrarySearch.h"

#include <windows.h>

namespace platform {

bool SearchLibrariesInSystemFolderOnly() {
  // Looked up by name: an early Windows 7 lacks the call, and a program importing it would not start.
  using SetDefaultDllDirectoriesCall = BOOL(WINAPI*)(DWORD);
  const HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
  if (kernel == nullptr) return false;
  const auto call = reinterpret_cast<SetDefaultDllDirectoriesCall>(
      reinterpret_cast<void*>(GetProcAddress(kernel, "SetDefaultDllDirectories")));
  return call != nullptr && call(LOAD_LIBRARY_SEARCH_SYSTEM32) != FALSE;
}

}  // namespace platform
