// Forms the user sizes: caption, bounds, maximising, the smallest client area, resizes, the
// screen's work area, files dropped from the file manager, menu commands, and the timer.

#include <windows.h>
#include <shellapi.h>

#include <algorithm>

#include "platform/window/Dialogs.h"
#include "platform/window/Forms.h"
#include "platform/window/win32/Native.h"

namespace platform {

namespace {

// The program places forms in designed pixels, the system in the display's.
ScreenRect ScreenRectOf(const RECT& rect) {
  return {Unscaled(rect.left), Unscaled(rect.top), Unscaled(rect.right - rect.left), Unscaled(rect.bottom - rect.top)};
}

RECT DeviceRectOf(const ScreenRect& bounds) {
  const int left = Scaled(bounds.Left);
  const int top = Scaled(bounds.Top);
  return {left, top, left + Scaled(bounds.Width), top + Scaled(bounds.Height)};
}

// A maximised window's normal place is kept in work-area coordinates: their origin on the screen.
POINT WorkAreaOrigin(HWND window) {
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor)) return {0, 0};
  return {monitor.rcWork.left - monitor.rcMonitor.left, monitor.rcWork.top - monitor.rcMonitor.top};
}

// A maximised or minimised window's placement, with the origin its normal place is counted from.
struct NormalPlace {
  WINDOWPLACEMENT Place;
  POINT Origin;
};

NormalPlace NormalPlaceOf(HWND window) {
  NormalPlace normal{};
  normal.Place.length = sizeof normal.Place;
  GetWindowPlacement(window, &normal.Place);
  normal.Origin = WorkAreaOrigin(window);
  return normal;
}

std::vector<std::string> DroppedPaths(HDROP drop) {
  std::vector<std::string> paths;
  const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
  for (UINT i = 0; i < count; ++i) {
    std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
    const UINT length = DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size()));
    path.resize(length);
    if (!path.empty()) paths.push_back(Utf8Text(path));
  }
  DragFinish(drop);
  return paths;
}

void FilesDropped(NativeForm& form, HDROP drop) {
  std::vector<std::string> paths = DroppedPaths(drop);
  if (paths.empty() || !form.OnDrop) return;
  // Handled after the drop has ended, so that a box the handler opens does not hold the file
  // manager's drag.
  TForm& owner = form.Form;
  PostToWindowThread(owner, [&owner, paths = std::move(paths)] {
    if (owner.Native().OnDrop) owner.Native().OnDrop(paths);
  });
}

}  // namespace

std::optional<LRESULT> SizedFormMessage(NativeForm& form, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COMMAND:
      // From the menu bar (0) or a shortcut (1); a control names itself in lParam.
      if (lParam == 0 && RunMenuCommand(LOWORD(wParam))) return 0;
      return std::nullopt;
    case WM_SIZE:
      if (wParam != SIZE_MINIMIZED && form.Form.OnResize) RunHandler(form.Form.OnResize);
      return std::nullopt;
    case WM_GETMINMAXINFO: {
      if (form.MinimumClient.cx <= 0 && form.MinimumClient.cy <= 0) return std::nullopt;
      RECT outer{0, 0, form.MinimumClient.cx, form.MinimumClient.cy};
      AdjustWindowRectEx(&outer, static_cast<DWORD>(GetWindowLongPtrW(form.Window, GWL_STYLE)),
                         GetMenu(form.Window) != nullptr, static_cast<DWORD>(GetWindowLongPtrW(form.Window, GWL_EXSTYLE)));
      auto& limits = *reinterpret_cast<MINMAXINFO*>(lParam);
      limits.ptMinTrackSize.x = std::max(limits.ptMinTrackSize.x, outer.right - outer.left);
      limits.ptMinTrackSize.y = std::max(limits.ptMinTrackSize.y, outer.bottom - outer.top);
      return 0;
    }
    case WM_DROPFILES:
      FilesDropped(form, reinterpret_cast<HDROP>(wParam));
      return 0;
    default:
      return std::nullopt;
  }
}

// --- TForm -----------------------------------------------------------------------------------------

void TForm::SetCaption(std::string_view caption) { SetWindowTextW(native_->Window, WideText(caption).c_str()); }

ScreenRect TForm::Bounds() const {
  HWND window = native_->Window;
  if (IsZoomed(window) || IsIconic(window)) {
    auto [place, origin] = NormalPlaceOf(window);
    OffsetRect(&place.rcNormalPosition, origin.x, origin.y);
    return ScreenRectOf(place.rcNormalPosition);
  }
  RECT outer{};
  GetWindowRect(window, &outer);
  return ScreenRectOf(outer);
}

void TForm::SetBounds(const ScreenRect& bounds) {
  HWND window = native_->Window;
  if (IsZoomed(window) || IsIconic(window)) {
    auto [place, origin] = NormalPlaceOf(window);
    place.rcNormalPosition = DeviceRectOf(bounds);
    OffsetRect(&place.rcNormalPosition, -origin.x, -origin.y);
    SetWindowPlacement(window, &place);
    return;
  }
  const RECT outer = DeviceRectOf(bounds);
  SetWindowPos(window, nullptr, outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

bool TForm::Maximized() const {
  return IsWindowVisible(native_->Window) ? IsZoomed(native_->Window) != FALSE : native_->ShowMaximized;
}

void TForm::SetMaximized(bool maximized) {
  native_->ShowMaximized = maximized;
  if (!IsWindowVisible(native_->Window)) return;
  ShowWindow(native_->Window, maximized ? SW_MAXIMIZE : SW_RESTORE);
}

void TForm::SetMinimumClientSize(int width, int height) { native_->MinimumClient = {Scaled(width), Scaled(height)}; }

ScreenRect TForm::ClientArea() const {
  // The system's menu bar lies outside the client area.
  RECT client{};
  GetClientRect(native_->Window, &client);
  return ScreenRectOf(client);
}

void TForm::AcceptDroppedFiles(std::function<void(const std::vector<std::string>&)> onDrop) {
  native_->OnDrop = std::move(onDrop);
  DragAcceptFiles(native_->Window, native_->OnDrop ? TRUE : FALSE);
}

ScreenRect AvailableScreenArea(const ScreenRect& around) {
  const RECT wanted = DeviceRectOf(around);
  // The screen holding the most of the rectangle; the primary one when none holds any of it.
  HMONITOR screen = around.Width > 0 && around.Height > 0 ? MonitorFromRect(&wanted, MONITOR_DEFAULTTOPRIMARY)
                                                      : MonitorFromPoint(POINT{0, 0}, MONITOR_DEFAULTTOPRIMARY);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (!GetMonitorInfoW(screen, &monitor)) return ScreenRectOf(RECT{0, 0, 1024, 768});
  return ScreenRectOf(monitor.rcWork);
}

// --- TTimer ----------------------------------------------------------------------------------------

// The system's timer on the form's window, numbered by this object.
class TTimer::Native {
public:
  explicit Native(HWND window) : Window(window) {}
  HWND Window;
  UINT Interval = 1000;
  bool Enabled = false;
};

namespace {

void CALLBACK TimerTicked(HWND /*window*/, UINT /*message*/, UINT_PTR id, DWORD /*time*/) {
  auto* timer = reinterpret_cast<TTimer*>(id);
  if (timer->OnTimer) RunHandler(timer->OnTimer);
}

}  // namespace

TTimer::TTimer(TForm& form) : native_(std::make_unique<Native>(form.Native().Window)) {}

TTimer::~TTimer() { SetEnabled(false); }

void TTimer::SetInterval(int milliseconds) {
  native_->Interval = static_cast<UINT>(std::max(milliseconds, 0));
  if (native_->Enabled) SetEnabled(true);
}

void TTimer::SetEnabled(bool enabled) {
  const auto id = reinterpret_cast<UINT_PTR>(this);
  // Killing also drops a tick already queued.
  if (native_->Enabled) KillTimer(native_->Window, id);
  native_->Enabled = enabled && SetTimer(native_->Window, id, std::max<UINT>(native_->Interval, USER_TIMER_MINIMUM),
                                          TimerTicked) != 0;
}

bool TTimer::Enabled() const { return native_->Enabled; }

}  // namespace platform
