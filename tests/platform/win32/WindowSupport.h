#pragma once
// Helpers of the window tests under Wine: a form to put controls on, the message loop served for a
// while or until something has happened, the system's view of a control.

#include <windows.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/window/Forms.h"
#include "platform/window/win32/Native.h"

namespace testsupport {

// Serves the window thread's messages until done() holds or the time is up; gives done()'s last word.
inline bool PumpUntil(const std::function<bool()>& done, std::chrono::milliseconds limit = std::chrono::seconds(5)) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      if (message.message == WM_QUIT) continue;
      platform::DeliverMessage(message);
    }
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
  }
  return true;
}

inline void PumpFor(std::chrono::milliseconds time) {
  PumpUntil([] { return false; }, time);
}

// Whether a WM_QUIT is waiting (taken from the queue if so).
inline bool QuitPosted() {
  MSG message;
  return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
}

class PlainForm : public platform::TForm {
public:
  explicit PlainForm(std::string_view caption = "Zkouška", int left = 100, int top = 80, int width = 400,
                     int height = 300)
      : TForm(caption, left, top, width, height) {
    OnActivate = [this] { ++Activations; };
  }
  int Activations = 0;
};

inline HWND WindowOf(const platform::TControl& control) { return control.Native().Window; }
inline HWND WindowOf(const platform::TForm& form) { return form.Native().Window; }

inline RECT ScreenRect(HWND window) {
  RECT bounds{};
  GetWindowRect(window, &bounds);
  return bounds;
}

}  // namespace testsupport
