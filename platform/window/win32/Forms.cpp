// Forms, the application object, the message loop and work aside on Win32.

#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <future>
#include <set>
#include <thread>

#include "platform/process/LibrarySearch.h"
#include "platform/window/Dialogs.h"
#include "platform/window/FormsSession.h"
#include "platform/window/NativeWindows.h"
#include "platform/window/win32/Native.h"

namespace platform {

namespace {

constexpr wchar_t FormClass[] = L"TerrgrForm";
constexpr wchar_t PostClass[] = L"TerrgrPost";
constexpr wchar_t ApplicationClass[] = L"TerrgrApplication";
constexpr wchar_t FormProperty[] = L"TerrgrForm";
// An action posted to the window thread: lParam holds a std::function the receiver deletes.
constexpr UINT WM_POSTED_ACTION = WM_APP + 1;

// What this backend keeps beside the common session; touched only by the window thread.
struct Win32State {
  std::vector<HICON> icons;
  std::vector<int> iconWidths;  // of icons
};

Win32State& State() {
  static Win32State state;
  return state;
}

bool MinimisesApplication(UINT message, WPARAM wParam);

// The application's icon whose picture is nearest the size the system shows (which grows with the
// display's scaling).
HICON IconNearest(int size) {
  const Win32State& state = State();
  std::size_t best = 0;
  for (std::size_t i = 1; i < state.icons.size(); ++i) {
    if (std::abs(state.iconWidths[i] - size) < std::abs(state.iconWidths[best] - size)) best = i;
  }
  return state.icons[best];
}

// The caption's small icon and the task switcher's big one.
void GiveIcons(HWND window) {
  if (State().icons.empty()) return;
  SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(IconNearest(GetSystemMetrics(SM_CXSMICON))));
  SendMessageW(window, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(IconNearest(GetSystemMetrics(SM_CXICON))));
}

HWND postWindow = nullptr;
using PostedAction = std::function<void()>;

}  // namespace

namespace {

// Alt+F4 is the keyboard's close box: it goes to the hold's close handler like the mouse's.
bool IsUserInput(const MSG& message) {
  if (message.message == WM_SYSKEYDOWN && message.wParam == VK_F4) return false;
  return (message.message >= WM_KEYFIRST && message.message <= WM_KEYLAST) ||
         (message.message >= WM_MOUSEFIRST && message.message <= WM_MOUSELAST);
}


// The form's focus goes with it when it is left and comes back with it.
void RestoreFocus(NativeForm& form) {
  HWND target = form.LastFocus != nullptr && IsWindow(form.LastFocus) && IsChild(form.Window, form.LastFocus)
                    ? form.LastFocus
                    : form.FirstFocus;
  if (target != nullptr && IsWindowVisible(target) && IsWindowEnabled(target)) {
    SetFocus(target);
  } else {
    SetFocus(form.Window);
  }
}

COLORREF BackgroundOf(const NativeControl& control) {
  return control.Background.Get() != nullptr ? ColourRef(control.BackgroundColour) : ColourRef(colors::clBtnFace);
}

LRESULT ControlColours(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  const NativeControl* control = ControlOf(reinterpret_cast<HWND>(lParam));
  const auto dc = reinterpret_cast<HDC>(wParam);
  const bool onFace = message == WM_CTLCOLORSTATIC || message == WM_CTLCOLORBTN || message == WM_CTLCOLORDLG;
  LRESULT brush = onFace ? reinterpret_cast<LRESULT>(FormBrush()) : DefWindowProcW(window, message, wParam, lParam);
  if (control == nullptr) {
    if (onFace) SetBkColor(dc, ColourRef(colors::clBtnFace));
    return brush;
  }
  if (control->HasTextColour) SetTextColor(dc, ColourRef(control->Text));
  if (control->Background.Get() != nullptr) {
    SetBkColor(dc, BackgroundOf(*control));
    return reinterpret_cast<LRESULT>(control->Background.Get());
  }
  if (onFace) SetBkColor(dc, ColourRef(colors::clBtnFace));
  return brush;
}

bool HasContextMenu(const NativeControl& control) {
  return control.ContextMenu != nullptr && control.ContextMenu->Enabled && GetMenuItemCount(control.ContextMenu->Handle) > 0;
}

void ShowContextMenu(NativeControl& control, LPARAM position) {
  POINT at{static_cast<short>(LOWORD(position)), static_cast<short>(HIWORD(position))};
  if (position == -1) {
    // From the keyboard: at the control's top left corner.
    RECT bounds;
    GetWindowRect(control.Window, &bounds);
    at = {bounds.left, bounds.top};
  }
  const auto chosen = static_cast<UINT>(TrackPopupMenu(control.ContextMenu->Handle,
                                                       TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY, at.x, at.y, 0,
                                                       control.Form.Window, nullptr));
  if (chosen != 0) RunMenuCommand(chosen);
}

LRESULT CALLBACK FormProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  NativeForm* form = FormOf(window);
  if (form == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  if (MinimisesApplication(message, wParam)) return 0;
  if (const std::optional<LRESULT> done = SizedFormMessage(*form, message, wParam, lParam)) return *done;
  switch (message) {
    case WM_ACTIVATE:
      if (LOWORD(wParam) == WA_INACTIVE) {
        HWND focus = GetFocus();
        if (focus != nullptr && IsChild(window, focus)) form->LastFocus = focus;
        return 0;
      }
      if (HIWORD(wParam) == 0) RestoreFocus(*form);
      native::SystemActivated(form->Form);
      return 0;
    case WM_ACTIVATEAPP:
      if (wParam == FALSE) native::ApplicationLeft();
      break;
    case WM_CLOSE:
      native::CloseBoxUsed(form->Form);
      return 0;
    case WM_COMMAND:
      if (lParam != 0) {
        if (NativeControl* control = ControlOf(reinterpret_cast<HWND>(lParam)); control != nullptr && control->OnCommand) {
          control->OnCommand(HIWORD(wParam));
        }
      }
      return 0;
    case WM_NOTIFY: {
      auto& header = *reinterpret_cast<NMHDR*>(lParam);
      if (header.code == TTN_GETDISPINFOW) {
        auto& tip = reinterpret_cast<NMTTDISPINFOW&>(header);
        NativeControl* control = ControlOf(reinterpret_cast<HWND>(header.idFrom));
        if (control != nullptr && control->OnNotify) control->OnNotify(header);
        tip.lpszText = control != nullptr ? control->Hint.data() : const_cast<wchar_t*>(L"");
        return 0;
      }
      NativeControl* control = ControlOf(header.hwndFrom);
      if (control != nullptr && control->OnNotify) return control->OnNotify(header);
      return 0;
    }
    case WM_DRAWITEM: {
      const auto& item = *reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      NativeControl* control = ControlOf(item.hwndItem);
      if (control != nullptr && control->OnDrawItem) {
        control->OnDrawItem(item);
        return TRUE;
      }
      break;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
      return ControlColours(window, message, wParam, lParam);
    case WM_CONTEXTMENU:
      if (NativeControl* control = ControlOf(reinterpret_cast<HWND>(wParam));
          control != nullptr && HasContextMenu(*control)) {
        ShowContextMenu(*control, lParam);
        return 0;
      }
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void ReplayHeldInput(MSG message) {
  // Input for a window gone meanwhile, hidden meanwhile or blocked by a box goes nowhere, as the
  // system's own input would.
  if (!IsWindow(message.hwnd)) return;
  HWND root = GetAncestor(message.hwnd, GA_ROOT);
  if (!IsWindowVisible(root) || !IsWindowEnabled(root)) return;
  DeliverMessage(message);
}

LRESULT CALLBACK PostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_POSTED_ACTION: {
      const std::unique_ptr<PostedAction> posted(reinterpret_cast<PostedAction*>(lParam));
      (*posted)();
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

// Drops what is still posted (at the end of an application object) so that nothing leaks.
void DropPostedActions() {
  MSG message;
  while (PeekMessageW(&message, postWindow, WM_POSTED_ACTION, WM_POSTED_ACTION, PM_REMOVE)) {
    delete reinterpret_cast<PostedAction*>(message.lParam);
  }
}


}  // namespace

std::string WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  const int length = GetWindowTextW(window, text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(std::max(length, 0)));
  return Utf8Text(text);
}

COLORREF ColourRef(Colour colour) { return RGB(colour.Red, colour.Green, colour.Blue); }

Colour ColourOf(COLORREF colour) { return {GetRValue(colour), GetGValue(colour), GetBValue(colour)}; }

HFONT FormFontHandle() {
  static const HFONT font = CreatePixelFont(FormFont, SystemDpi());
  return font;
}

HBRUSH FormBrush() {
  static const HBRUSH face = CreateSolidBrush(ColourRef(colors::clBtnFace));
  return face;
}

NativeForm* FormOf(HWND window) {
  return window != nullptr ? static_cast<NativeForm*>(GetPropW(window, FormProperty)) : nullptr;
}

NativeForm::~NativeForm() {
  RemovePropW(Window, FormProperty);
  DestroyWindow(Window);
}

WNDCLASSEXW OwnWindowClass(const wchar_t* name, WNDPROC procedure) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.lpszClassName = name;
  return windowClass;
}

void EnsureToolkit() {
  static const bool ready = [] {
    INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                  ICC_WIN95_CLASSES | ICC_DATE_CLASSES | ICC_LISTVIEW_CLASSES |
                                      ICC_PROGRESS_CLASS | ICC_BAR_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW form = OwnWindowClass(FormClass, FormProcedure);
    form.style = CS_DBLCLKS;
    form.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    form.hbrBackground = FormBrush();
    RegisterClassExW(&form);
    const WNDCLASSEXW post = OwnWindowClass(PostClass, PostProcedure);
    RegisterClassExW(&post);
    // A hidden top-level window rather than a message-only one: the session's end is told to
    // top-level windows only.
    postWindow = CreateWindowExW(WS_EX_TOOLWINDOW, PostClass, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, instance,
                                 nullptr);
    return true;
  }();
  (void)ready;
}

HWND PostWindow() { return postWindow; }

// --- The application's window ----------------------------------------------------------------------
// Never seen (it has no size), it carries the program's one taskbar button with the application's
// title and owns every form, so that the forms have no buttons of their own. Clicking the button
// brings back the form the user had; minimising a form minimises the application, whose forms the
// system then hides until the button restores them.

namespace {

HWND applicationWindow = nullptr;

// The form (or its box) nearest the top that the user may work in.
HWND TopUsableWindow() {
  for (HWND window = GetTopWindow(nullptr); window != nullptr; window = GetWindow(window, GW_HWNDNEXT)) {
    if (window == applicationWindow || !IsWindowVisible(window) || !IsWindowEnabled(window)) continue;
    for (HWND owner = GetWindow(window, GW_OWNER); owner != nullptr; owner = GetWindow(owner, GW_OWNER)) {
      if (owner == applicationWindow) return window;
    }
  }
  return nullptr;
}

LRESULT CALLBACK ApplicationProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_ACTIVATE:
      // The taskbar's button, or the system passing the activation on from a form that went away:
      // once that has settled, the form on top takes it, unless the program activated one itself.
      if (LOWORD(wParam) != WA_INACTIVE) {
        native::Post([] {
          if (GetActiveWindow() != applicationWindow) return;
          if (HWND top = TopUsableWindow()) SetActiveWindow(top);
        });
      }
      return 0;
    case WM_CLOSE:
      // The taskbar's Close: as the main form's close box.
      if (TForm* main = Application::MainForm()) PostMessageW(main->Native().Window, WM_CLOSE, 0, 0);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

HWND ApplicationWindow() {
  if (applicationWindow == nullptr) {
    const HINSTANCE instance = GetModuleHandleW(nullptr);
    const WNDCLASSEXW application = OwnWindowClass(ApplicationClass, ApplicationProcedure);
    RegisterClassExW(&application);
    applicationWindow = CreateWindowExW(0, ApplicationClass, WideText(Session().Title).c_str(),
                                        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, GetSystemMetrics(SM_CXSCREEN) / 2,
                                        GetSystemMetrics(SM_CYSCREEN) / 2, 0, 0, nullptr, nullptr, instance, nullptr);
    ShowWindow(applicationWindow, SW_SHOWNA);
  }
  return applicationWindow;
}

namespace {

// A form's minimise box minimises the application.
bool MinimisesApplication(UINT message, WPARAM wParam) {
  if (message != WM_SYSCOMMAND || (wParam & 0xFFF0) != SC_MINIMIZE) return false;
  ShowWindow(ApplicationWindow(), SW_MINIMIZE);
  return true;
}

}  // namespace

namespace {

// Enter presses a form's focused push button, as on every system (the dialog manager would send the
// form an IDOK command, which means nothing to it).
bool PressesFocusedButton(const MSG& message) {
  if (message.message != WM_KEYDOWN || message.wParam != VK_RETURN || message.hwnd == nullptr) return false;
  if (FormOf(GetAncestor(message.hwnd, GA_ROOT)) == nullptr) return false;
  wchar_t className[16] = L"";
  GetClassNameW(message.hwnd, className, 16);
  const LONG_PTR type = GetWindowLongPtrW(message.hwnd, GWL_STYLE) & BS_TYPEMASK;
  if (lstrcmpiW(className, L"Button") != 0 || (type != BS_PUSHBUTTON && type != BS_DEFPUSHBUTTON)) return false;
  SendMessageW(message.hwnd, BM_CLICK, 0, 0);
  return true;
}

}  // namespace

void DeliverMessage(MSG& message) {
  if (HeldUserInput::Holding() && IsUserInput(message) && message.hwnd != nullptr &&
      FormOf(GetAncestor(message.hwnd, GA_ROOT)) != nullptr) {
    native::HoldInput([message] { ReplayHeldInput(message); });
    return;
  }
  AimWheelAtPaintBox(message);
  if (TranslateShortcut(message)) return;
  if (PressesFocusedButton(message)) return;
  HWND root = message.hwnd != nullptr ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  if (root != nullptr && (FormOf(root) != nullptr || root == OpenMessageDialog()) && IsDialogMessageW(root, &message)) {
    return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

// --- Toolkit ---------------------------------------------------------------------------------------

class Toolkit::State {};

Toolkit::Toolkit(int& /*argc*/, char** /*argv*/) : state_(std::make_unique<State>()) {
  // Every window program starts here, before the toolkit loads a DLL.
  SearchLibrariesInSystemFolderOnly();
  EnsureToolkit();
}

Toolkit::~Toolkit() = default;

// --- TForm -----------------------------------------------------------------------------------------


void TForm::Repaint() {
  RedrawWindow(native_->Window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
}

std::string TForm::Caption() const { return WindowText(native_->Window); }

void TForm::SetTabOrder(std::initializer_list<TControl*> controls) {
  // Tab walks the children in their z-order: the listed ones go first, in their order.
  HWND previous = HWND_TOP;
  for (TControl* control : controls) {
    HWND child = control->Native().Window;
    SetWindowLongPtrW(child, GWL_STYLE, GetWindowLongPtrW(child, GWL_STYLE) | WS_TABSTOP);
    SetWindowPos(child, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    previous = child;
  }
  native_->FirstFocus = controls.size() > 0 ? (*controls.begin())->Native().Window : nullptr;
}

// --- Application -----------------------------------------------------------------------------------

void Application::SetIcon(const std::vector<Picture>& sizes) {
  Win32State& state = platform::State();
  for (HICON icon : state.icons) DestroyIcon(icon);
  state.icons.clear();
  // Smallest first: the caption takes the first, the task switcher the second.
  std::vector<Picture> ordered = sizes;
  std::sort(ordered.begin(), ordered.end(), [](const Picture& a, const Picture& b) { return a.Width < b.Width; });
  state.iconWidths.clear();
  for (const Picture& picture : ordered) {
    state.icons.push_back(CreatePictureIcon(picture));
    state.iconWidths.push_back(picture.Width);
  }
  for (const auto& form : forms_) GiveIcons(form->Native().Window);
  GiveIcons(ApplicationWindow());
}


// The icons of the forms, for the message box.
const std::vector<HICON>& ApplicationIcons() { return State().icons; }

// --- The primitives of NativeWindows.h ------------------------------------------------------------

void NativeFormDeleter::operator()(NativeForm* form) const { delete form; }

// Nothing beyond the backend's state, which the application's start and end reset.
class NativeApplication {
public:
  NativeApplication() {
    EnsureToolkit();
    platform::State() = Win32State{};
  }
  ~NativeApplication() {
    for (HICON icon : platform::State().icons) DestroyIcon(icon);
    platform::State() = Win32State{};
  }
  NativeApplication(const NativeApplication&) = delete;
  NativeApplication& operator=(const NativeApplication&) = delete;
};

void NativeApplicationDeleter::operator()(NativeApplication* application) const { delete application; }

namespace native {

std::unique_ptr<NativeForm, NativeFormDeleter> CreateForm(TForm& owner, std::string_view caption, int left, int top,
                                                          int width, int height) {
  EnsureToolkit();
  // The designed size is the outer size, the frame and caption of this system included.
  HWND window = CreateWindowExW(0, FormClass, WideText(caption).c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                                Scaled(left), Scaled(top), Scaled(width), Scaled(height), ApplicationWindow(), nullptr,
                                GetModuleHandleW(nullptr), nullptr);
  std::unique_ptr<NativeForm, NativeFormDeleter> form(new NativeForm(owner, window));
  SetPropW(window, FormProperty, form.get());
  GiveIcons(window);
  return form;
}

void ShowAndActivate(NativeForm& form) {
  HWND window = form.Window;
  const bool maximize = form.ShowMaximized && !IsWindowVisible(window);
  ShowWindow(window, IsIconic(window) ? SW_RESTORE : (maximize ? SW_SHOWMAXIMIZED : SW_SHOW));
  BringWindowToTop(window);
  SetForegroundWindow(window);
  if (!form.ShownBefore) {
    form.ShownBefore = true;
    if (form.FirstFocus != nullptr && GetActiveWindow() == window) SetFocus(form.FirstFocus);
  }
}

void Hide(NativeForm& form) { ShowWindow(form.Window, SW_HIDE); }

bool IsVisible(const NativeForm& form) { return IsWindowVisible(form.Window) != FALSE; }

bool IsActive(const NativeForm& form) { return GetActiveWindow() == form.Window; }

TForm* ActiveForm() {
  NativeForm* form = FormOf(GetActiveWindow());
  return form != nullptr ? &form->Form : nullptr;
}

std::unique_ptr<NativeApplication, NativeApplicationDeleter> StartApplication() {
  return std::unique_ptr<NativeApplication, NativeApplicationDeleter>(new NativeApplication);
}

void SetApplicationTitle(std::string_view title) {
  SetWindowTextW(postWindow, WideText(title).c_str());
  SetWindowTextW(ApplicationWindow(), WideText(title).c_str());
}

void RunLoop() {
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DeliverMessage(message);
}

void QuitLoop() { PostQuitMessage(0); }

void ServeUntil(const bool& finished) {
  bool quit = false;
  int quitCode = 0;
  MSG message;
  while (!finished && GetMessageW(&message, nullptr, 0, 0) != -1) {
    if (message.message == WM_QUIT) {
      // The run is ending: the work has been asked to stop by then; end after it.
      quit = true;
      quitCode = static_cast<int>(message.wParam);
      continue;
    }
    DeliverMessage(message);
  }
  if (quit) PostQuitMessage(quitCode);
}

void Post(std::function<void()> action) {
  auto* posted = new PostedAction(std::move(action));
  if (!PostMessageW(postWindow, WM_POSTED_ACTION, 0, reinterpret_cast<LPARAM>(posted))) delete posted;
}

void DropPosted() { DropPostedActions(); }

// DeliverMessage catches the input while a hold is in force.
void StartHoldingInput() {}

void StopHoldingInput() {}

// The system activates a form while it handles its own events; under Wine that is inside the X event
// that moved the focus, where no further X event is read: a box opened there would never be drawn
// nor get input.
bool BoxesOpenInsideSystemEvents() { return false; }

}  // namespace native

}  // namespace platform
