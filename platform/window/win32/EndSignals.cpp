// The session's end (log-off, shut-down) and the console's Ctrl-C, Ctrl-Break and close, delivered
// to the window thread through the hidden window that runs what is posted there.

#include "platform/window/EndSignals.h"

#include <windows.h>

#include "platform/window/win32/Native.h"

namespace platform {

namespace {

constexpr UINT WM_END_REQUEST = WM_APP + 3;

std::function<void()> endAction;
WNDPROC postProcedure = nullptr;

// How long a closing console or session waits for the exchange to stop before the system ends the
// program: the longest receive, and a little for closing the port.
constexpr DWORD CloseGrace = 1000;

LRESULT CALLBACK EndProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_QUERYENDSESSION:
      return TRUE;
    case WM_ENDSESSION:
      // The system ends the program soon after this returns.
      if (wParam != FALSE && endAction) endAction();
      return 0;
    case WM_END_REQUEST:
      if (endAction) endAction();
      return 0;
    default:
      break;
  }
  return CallWindowProcW(postProcedure, window, message, wParam, lParam);
}

BOOL WINAPI OnConsoleEvent(DWORD event) {
  switch (event) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      break;
    default:
      return FALSE;
  }
  // Called on a thread of the system's: the request goes to the window thread.
  PostMessageW(PostWindow(), WM_END_REQUEST, 0, 0);
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) Sleep(CloseGrace);
  return TRUE;
}

}  // namespace

void OnEndRequest(std::function<void()> action) {
  EnsureToolkit();
  endAction = std::move(action);
  if (postProcedure == nullptr) {
    postProcedure = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(PostWindow(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(EndProcedure)));
  }
  SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

}  // namespace platform
