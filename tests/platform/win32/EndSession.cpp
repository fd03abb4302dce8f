// end-session: the session's end told to a running program's top-level windows, the question and then
// the end, as the restart manager tells it when an installer closes the program: with
// ENDSESSION_CLOSEAPP, and without ending the process afterwards, so the program has to end itself.
// (Wine's own session end ends the process once the end is told, which would hide a program that
// keeps running.)
//
//   end-session PROGRAM.exe
//
// Status 0 when every window let the session end, 1 when one refused it or gave no answer within 5 s,
// 2 when no process of that name runs.

#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr UINT AnswerTimeoutMs = 5000;

struct HandleCloser {
  void operator()(HANDLE handle) const { CloseHandle(handle); }
};
using Handle = std::unique_ptr<void, HandleCloser>;

std::vector<DWORD> ProcessesNamed(const wchar_t* name) {
  std::vector<DWORD> found;
  const Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
  if (snapshot.get() == INVALID_HANDLE_VALUE) return found;
  PROCESSENTRY32W entry{};
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
    if (_wcsicmp(entry.szExeFile, name) == 0) found.push_back(entry.th32ProcessID);
  }
  return found;
}

struct WindowSearch {
  std::vector<DWORD> Processes;
  std::vector<HWND> Found;
};

BOOL CALLBACK CollectWindow(HWND window, LPARAM data) {
  auto& search = *reinterpret_cast<WindowSearch*>(data);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  for (const DWORD wanted : search.Processes) {
    if (process == wanted) search.Found.push_back(window);
  }
  return TRUE;
}

// Hidden ones too: the system tells the end to every top-level window.
std::vector<HWND> TopLevelWindowsOf(std::vector<DWORD> processes) {
  WindowSearch search{std::move(processes), {}};
  EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&search));
  return search.Found;
}

// False when the window refused or did not answer; a window closed meanwhile asks nothing.
bool LetsTheSessionEnd(HWND window) {
  DWORD_PTR answer = FALSE;
  const LRESULT sent = SendMessageTimeoutW(window, WM_QUERYENDSESSION, 0, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG,
                                           AnswerTimeoutMs, &answer);
  if (sent == 0) return IsWindow(window) == FALSE;
  return answer != FALSE;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc != 2) {
    std::fputs("usage: end-session PROGRAM.exe\n", stderr);
    return 2;
  }
  std::vector<DWORD> processes = ProcessesNamed(argv[1]);
  if (processes.empty()) {
    std::fprintf(stderr, "end-session: no process %ls runs\n", argv[1]);
    return 2;
  }
  const std::vector<HWND> windows = TopLevelWindowsOf(std::move(processes));
  bool ending = true;
  for (const HWND window : windows) {
    if (!LetsTheSessionEnd(window)) {
      std::fprintf(stderr, "end-session: window %p of %ls refused the end or did not answer\n",
                   static_cast<void*>(window), argv[1]);
      ending = false;
    }
  }
  // As the system does, the outcome is told to every window, whichever it is.
  for (const HWND window : windows) {
    DWORD_PTR ignored = 0;
    SendMessageTimeoutW(window, WM_ENDSESSION, ending ? TRUE : FALSE, ENDSESSION_CLOSEAPP, SMTO_ABORTIFHUNG,
                        AnswerTimeoutMs, &ignored);
  }
  std::printf("end-session: %zu windows of %ls told, the end %s\n", windows.size(), argv[1],
              ending ? "accepted" : "refused");
  return ending ? 0 : 1;
}
