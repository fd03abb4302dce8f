// witness.exe: stands in for a program the installer must never start (a foreign uninstall.exe).
// Started, it leaves the file "started.txt" beside itself, whatever its arguments.

#include <windows.h>

#include <string>

int wmain() {
  std::wstring path(MAX_PATH, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  if (length == 0 || length >= path.size()) return 1;
  path.resize(length);
  path = path.substr(0, path.find_last_of(L'\\') + 1) + L"started.txt";
  const HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return 1;
  CloseHandle(file);
  return 0;
}
