// The soak on Windows: the window layer's own windows sent what a click and the close box send, the
// system's counts of handles and window-system objects, and logger-sim on the Linux side, started by a
// supervisor that watches a folder for the next logger's options (benchmarks/soak/wine-soak.sh).

#include <windows.h>
#include <psapi.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "benchmarks/soak/Soak.h"
#include "benchmarks/soak/SoakSystem.h"
#include "platform/window/Controls.h"
#include "platform/window/Forms.h"
#include "platform/window/win32/Native.h"


namespace soak {

void Click(platform::TButton& button) {
  // What a button sends its form when clicked; the form's window procedure runs the click handler.
  const HWND window = button.Native().Window;
  SendMessageW(GetParent(window), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(window), BN_CLICKED),
               reinterpret_cast<LPARAM>(window));
}

void PressCloseBox(platform::TForm& form) { SendMessageW(form.Native().Window, WM_CLOSE, 0, 0); }

void ServePendingEvents() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

namespace {

// Wine keeps no count of a process's window-system objects (GetGuiResources gives 0); there they are
// counted directly, as are its handles. GDI objects: the process's handle table answers a handle given by its index alone,
// so every index that names an object counts.
long CountGdiObjects() {
  long objects = 0;
  for (ULONG_PTR index = 1; index < 0x10000; ++index) {
    if (GetObjectType(reinterpret_cast<HGDIOBJ>(index)) != 0) ++objects;
  }
  return objects;
}

// Handles: Wine keeps no count either (GetProcessHandleCount gives 0); a process's handles are small
// multiples of four, and every one that is open has its flags.
long CountHandles() {
  long handles = 0;
  for (ULONG_PTR value = 4; value < 0x10000; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++handles;
  }
  return handles;
}

BOOL CALLBACK CountChildren(HWND, LPARAM count) {
  ++*reinterpret_cast<long*>(count);
  return TRUE;
}

BOOL CALLBACK CountOwnWindow(HWND window, LPARAM count) {
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process != GetCurrentProcessId()) return TRUE;
  ++*reinterpret_cast<long*>(count);
  EnumChildWindows(window, CountChildren, count);
  return TRUE;
}

// USER objects: the process's windows, top-level, child and message-only.
long CountUserObjects() {
  long windows = 0;
  EnumWindows(CountOwnWindow, reinterpret_cast<LPARAM>(&windows));
  for (HWND window = nullptr; (window = FindWindowExW(HWND_MESSAGE, window, nullptr, nullptr)) != nullptr;) {
    CountOwnWindow(window, reinterpret_cast<LPARAM>(&windows));
  }
  return windows;
}

}  // namespace

Counters ReadCounters() {
  Counters counters;
  DWORD handles = 0;
  counters.Descriptors = GetProcessHandleCount(GetCurrentProcess(), &handles) && handles != 0
                             ? static_cast<long>(handles)
                             : CountHandles();
  const DWORD gdi = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS);
  const DWORD user = GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS);
  counters.GdiObjects = gdi != 0 ? static_cast<long>(gdi) : CountGdiObjects();
  counters.UserObjects = user != 0 ? static_cast<long>(user) : CountUserObjects();
  // Memory last: the first walk over the GDI handle table brings its pages (about 1.5 MB under Wine)
  // into the working set, which would otherwise count as growth between the first reading and the next.
  PROCESS_MEMORY_COUNTERS memory{};
  if (GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory)) {
    counters.RssKb = static_cast<long>(memory.WorkingSetSize / 1024);
  }
  return counters;
}

struct LoggerSupply::State {
  std::filesystem::path Folder;
  int Serial = 0;
};

LoggerSupply::LoggerSupply(std::string place) : state_(std::make_unique<State>()) {
  if (place.empty()) throw std::runtime_error("--supply names no folder");
  state_->Folder = std::filesystem::u8path(place);
}

LoggerSupply::~LoggerSupply() { std::ofstream(state_->Folder / "end") << "end\n"; }

void LoggerSupply::Plug(const std::vector<std::string>& options) {
  const std::string serial = std::to_string(++state_->Serial);
  {
    std::ofstream request(state_->Folder / "plug.tmp", std::ios::binary);
    request << serial << "\n";
    for (const std::string& option : options) request << option << "\n";
  }
  std::filesystem::rename(state_->Folder / "plug.tmp", state_->Folder / "plug.txt");
  // The supervisor answers with the same number once the new logger's link is there.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (std::chrono::steady_clock::now() < until) {
    std::string answer;
    std::ifstream(state_->Folder / "plugged.txt") >> answer;
    if (answer == serial) return;
    Sleep(5);
  }
  throw std::runtime_error("no logger was plugged in within 30 s");
}

std::string PrepareSystem(const std::filesystem::path&, const std::string& given) { return given; }

FigureNames Names() { return {"win_", "handle_growth", "handles"}; }

}  // namespace soak
