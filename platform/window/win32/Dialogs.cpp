// The message dialog of the program's own (the system's message box has no set with Abort alone),
// the system's open-file dialog and its default sound.

#include <windows.h>
#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "platform/window/Dialogs.h"
#include "platform/window/win32/Native.h"

namespace platform {

namespace {

constexpr wchar_t BoxClass[] = L"TerrgrMessageBox";
// Designed for 96 DPI, in this display's pixels.
const int Margin = Scaled(12);
const int IconSize = GetSystemMetrics(SM_CXICON);
const int ButtonWidth = Scaled(75);
const int ButtonHeight = Scaled(23);
const int ButtonGap = Scaled(6);

struct BoxState {
  int Result = 0;
  bool Done = false;
  int EscapeResult = 0;
  std::vector<int> Results;
};

HWND openBox = nullptr;

LRESULT CALLBACK BoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* state = reinterpret_cast<BoxState*>(GetWindowLongPtrW(window, DWLP_USER));
  if (state != nullptr) {
    switch (message) {
      case WM_COMMAND: {
        const int id = LOWORD(wParam);
        if (lParam == 0) {
          // From the keyboard with no such button: Esc gives the Esc button's result, if any.
          if (id == IDCANCEL && state->EscapeResult != 0) {
            state->Result = state->EscapeResult;
            state->Done = true;
          }
          return 0;
        }
        if (HIWORD(wParam) == BN_CLICKED && std::find(state->Results.begin(), state->Results.end(), id) != state->Results.end()) {
          state->Result = id;
          state->Done = true;
        }
        return 0;
      }
      case WM_CLOSE:
        state->Result = mrCancel;
        state->Done = true;
        return 0;
      case WM_CTLCOLORSTATIC:
        SetBkColor(reinterpret_cast<HDC>(wParam), ColourRef(colors::clBtnFace));
        return reinterpret_cast<LRESULT>(FormBrush());
      case WM_CTLCOLORDLG:
        return reinterpret_cast<LRESULT>(FormBrush());
      default:
        break;
    }
  }
  // The dialog manager's own handling: the default button, Tab between the buttons, mnemonics.
  return DefDlgProcW(window, message, wParam, lParam);
}

void RegisterBoxClass() {
  static const bool registered = [] {
    WNDCLASSEXW box = OwnWindowClass(BoxClass, BoxProcedure);
    box.cbWndExtra = DLGWINDOWEXTRA;
    box.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    box.hbrBackground = FormBrush();
    return RegisterClassExW(&box) != 0;
  }();
  (void)registered;
}

LPCWSTR SystemIconOf(BoxIcon icon) {
  switch (icon) {
    case BoxIcon::Exclamation: return IDI_WARNING;
    case BoxIcon::Stop: return IDI_ERROR;
    case BoxIcon::Information: return IDI_INFORMATION;
    case BoxIcon::None: break;
  }
  return nullptr;
}

HFONT MessageFont() {
  static const HFONT font = [] {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
    return CreateFontIndirectW(&metrics.lfMessageFont);
  }();
  return font;
}

// Room for the caption beside the caption's buttons, so that the frame need not cut it short.
int CaptionWidth(const std::wstring& caption) {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0);
  const GdiObject<HFONT> font(CreateFontIndirectW(&metrics.lfCaptionFont));
  HDC dc = GetDC(nullptr);
  const HGDIOBJ previous = SelectObject(dc, font.Get());
  SIZE size{};
  GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &size);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  return size.cx + 4 * GetSystemMetrics(SM_CXSIZE) + 2 * Margin;
}

RECT WorkArea() {
  RECT area{0, 0, 800, 600};
  SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
  return area;
}

// The text's size: its longest line, up to half the screen, where longer lines wrap.
SIZE TextSize(const std::wstring& text) {
  HDC dc = GetDC(nullptr);
  const HGDIOBJ previous = SelectObject(dc, MessageFont());
  const RECT area = WorkArea();
  RECT bounds{0, 0, (area.right - area.left) / 2, 0};
  DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds,
            DT_CALCRECT | DT_WORDBREAK | DT_NOPREFIX | DT_EXPANDTABS | DT_EDITCONTROL);
  SelectObject(dc, previous);
  ReleaseDC(nullptr, dc);
  return {bounds.right - bounds.left, bounds.bottom - bounds.top};
}

HWND CreateChild(HWND box, const wchar_t* windowClass, const std::wstring& text, DWORD style, int id, RECT at) {
  HWND child = CreateWindowExW(0, windowClass, text.c_str(), WS_CHILD | WS_VISIBLE | style, at.left, at.top,
                               at.right - at.left, at.bottom - at.top, box,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(MessageFont()), FALSE);
  return child;
}

// Our windows that a modal box keeps from the user while it is up.
BOOL CALLBACK NoteEnabledWindow(HWND window, LPARAM list) {
  if (IsWindowVisible(window) && IsWindowEnabled(window)) reinterpret_cast<std::vector<HWND>*>(list)->push_back(window);
  return TRUE;
}

}  // namespace

HWND OpenMessageDialog() { return openBox; }

int RunMessageDialog(const BoxRequest& request) {
  EnsureToolkit();
  RegisterBoxClass();
  BoxState state;
  state.EscapeResult = ResultOf(EscapeButton(request.Buttons));
  const std::vector<BoxButton> buttons = ButtonsInOrder(request.Buttons);
  const ButtonSet defaultButton = DefaultButton(request);

  const std::wstring text = WideText(request.Text);
  const SIZE textSize = TextSize(text);
  const LPCWSTR iconName = SystemIconOf(IconOf(request.Kind));
  const int textLeft = Margin + (iconName != nullptr ? IconSize + Margin : 0);
  const int bodyHeight = std::max(static_cast<int>(textSize.cy), iconName != nullptr ? IconSize : 0);
  const int rowWidth = static_cast<int>(buttons.size()) * (ButtonWidth + ButtonGap) - ButtonGap;
  const std::wstring caption = WideText(request.Caption);
  const int clientWidth = std::max({textLeft + static_cast<int>(textSize.cx) + Margin, rowWidth + 2 * Margin,
                                    CaptionWidth(caption)});
  const int buttonTop = Margin + bodyHeight + Margin;
  const int clientHeight = buttonTop + ButtonHeight + Margin;

  const DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
  const DWORD extendedStyle = WS_EX_DLGMODALFRAME;
  RECT outer{0, 0, clientWidth, clientHeight};
  AdjustWindowRectEx(&outer, style, FALSE, extendedStyle);
  const int width = outer.right - outer.left;
  const int height = outer.bottom - outer.top;
  const RECT area = WorkArea();
  const int left = area.left + (area.right - area.left - width) / 2;
  const int top = area.top + (area.bottom - area.top - height) / 2;

  // Owned by the active form, so that it stays in front of it; every window of ours waits for it.
  HWND owner = GetActiveWindow();
  if (owner != nullptr && FormOf(owner) == nullptr && owner != openBox) owner = nullptr;
  // Else the application's window: the box never takes a taskbar button of its own.
  if (owner == nullptr) owner = ApplicationWindow();
  std::vector<HWND> disabled;
  EnumThreadWindows(GetCurrentThreadId(), NoteEnabledWindow, reinterpret_cast<LPARAM>(&disabled));

  HWND box = CreateWindowExW(extendedStyle, BoxClass, caption.c_str(), style, left, top, width, height,
                             owner, nullptr, GetModuleHandleW(nullptr), nullptr);
  SetWindowLongPtrW(box, DWLP_USER, reinterpret_cast<LONG_PTR>(&state));
  if (iconName != nullptr) {
    HWND icon = CreateChild(box, L"STATIC", L"", SS_ICON, -1, {Margin, Margin, Margin + IconSize, Margin + IconSize});
    SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(LoadIconW(nullptr, iconName)), 0);
  }
  CreateChild(box, L"STATIC", text, SS_LEFT | SS_NOPREFIX | SS_EDITCONTROL, -1,
              {textLeft, Margin, textLeft + textSize.cx, Margin + textSize.cy});
  int buttonLeft = (clientWidth - rowWidth) / 2;
  HWND focus = nullptr;
  for (const BoxButton& button : buttons) {
    const bool isDefault = button.Bit == defaultButton;
    HWND push = CreateChild(box, L"BUTTON", WideText(button.Caption), WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON),
                            button.Result, {buttonLeft, buttonTop, buttonLeft + ButtonWidth, buttonTop + ButtonHeight});
    state.Results.push_back(button.Result);
    // The default button has the focus; without one, the first button.
    if (focus == nullptr || isDefault) focus = push;
    buttonLeft += ButtonWidth + ButtonGap;
  }
  const std::vector<HICON>& icons = ApplicationIcons();
  if (!icons.empty()) SendMessageW(box, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icons.front()));

  for (HWND window : disabled) EnableWindow(window, FALSE);
  HWND previousBox = openBox;
  openBox = box;
  ShowWindow(box, SW_SHOW);
  SetForegroundWindow(box);
  if (focus != nullptr) SendMessageW(box, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(focus), TRUE);

  bool quit = false;
  int quitCode = 0;
  MSG message;
  while (!state.Done) {
    if (GetMessageW(&message, nullptr, 0, 0) <= 0) {
      // The run is ending: the box goes with it.
      quit = true;
      quitCode = static_cast<int>(message.wParam);
      state.Result = mrCancel;
      break;
    }
    DeliverMessage(message);
  }
  // Our windows come back before the box goes, so that the system gives the activation back to the
  // window that had it.
  for (HWND window : disabled) {
    if (IsWindow(window)) EnableWindow(window, TRUE);
  }
  openBox = previousBox;
  DestroyWindow(box);
  if (quit) PostQuitMessage(quitCode);
  return state.Result;
}

namespace {

class Win32Prompts final : public UserPrompts {
public:
  int ShowBox(const BoxRequest& request) override { return RunMessageDialog(request); }

  void Beep() override { MessageBeep(MB_OK); }

  std::vector<std::string> ChooseFilesToOpen(const OpenFilesRequest& request) override {
    return RunOpenFilesDialog(request);
  }

  std::optional<std::string> ChooseFileToSave(const SaveFileRequest& request) override {
    return RunSaveFileDialog(request);
  }
};

}  // namespace

UserPrompts& SystemPrompts() {
  static Win32Prompts prompts;
  return prompts;
}

}  // namespace platform
