// Other programs on Windows: the module's own path, the system's search for an executable and a
// process started on its own, with a command line quoted so that the program's argument splitter
// gives back exactly the arguments given.

#include "platform/process/Programs.h"

#include <windows.h>

#include <string>
#include <vector>

#include "platform/files/win32/WideText.h"

namespace platform {

namespace {

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// One argument as the C runtime's splitter reads it back: in quotes when it has a blank, a tab or a
// quote (or is empty); a quote escaped by a backslash; backslashes doubled only before a quote.
std::wstring QuotedArgument(const std::wstring& argument) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) return argument;
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') {
      quoted.append(2 * backslashes + 1, L'\\');
    } else {
      quoted.append(backslashes, L'\\');
    }
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  quoted += L'"';
  return quoted;
}

}  // namespace

std::string OwnFolder() {
  std::wstring path(MAX_PATH, L'\0');
  while (true) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      path.resize(length);
      break;
    }
    path.resize(path.size() * 2);
  }
  const std::size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? std::string() : Utf8Text(path.substr(0, slash));
}

std::string FindProgram(std::string_view folder, std::string_view name) {
  if (name.empty()) return {};
  const std::wstring wideName = WideText(name);
  if (!folder.empty()) {
    std::wstring beside = WideText(folder) + L"\\" + wideName;
    if (IsFile(beside)) return Utf8Text(beside);
    if (IsFile(beside + L".exe")) return Utf8Text(beside + L".exe");
  }
  // The search path only: SearchPathW would look in the current folder first, where a file of the
  // user's could stand in for the program.
  std::wstring found(MAX_PATH, L'\0');
  std::wstring searchPath(32768, L'\0');
  const DWORD pathLength = GetEnvironmentVariableW(L"PATH", searchPath.data(), static_cast<DWORD>(searchPath.size()));
  if (pathLength == 0 || pathLength >= searchPath.size()) return {};
  searchPath.resize(pathLength);
  const DWORD length =
      SearchPathW(searchPath.c_str(), wideName.c_str(), L".exe", static_cast<DWORD>(found.size()), found.data(), nullptr);
  if (length == 0 || length >= found.size()) return {};
  found.resize(length);
  return IsFile(found) ? Utf8Text(found) : std::string();
}

bool StartDetached(const std::string& program, const std::vector<std::string>& arguments) {
  const std::wstring application = WideText(program);
  std::wstring commandLine = QuotedArgument(application);
  for (const std::string& argument : arguments) commandLine += L" " + QuotedArgument(WideText(argument));
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started{};
  // The program is named apart from the command line, so no part of an argument can choose it.
  if (!CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, FALSE,
                      DETACHED_PROCESS | CREATE_NEW_PROCESS_GROUP, nullptr, nullptr, &startup, &started)) {
    return false;
  }
  CloseHandle(started.hThread);
  CloseHandle(started.hProcess);
  return true;
}

}  // namespace platform
