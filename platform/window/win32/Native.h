#pragma once
// The Win32 side of forms and controls, shared by the backend's files and its tests.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/files/win32/WideText.h"
#include "platform/window/Controls.h"
#include "platform/window/Dialogs.h"
#include "platform/window/Forms.h"
#include "platform/window/GridCells.h"
#include "platform/window/Keys.h"
#include "platform/window/Menus.h"
#include "platform/window/ProgressRule.h"
#include "platform/window/ValueControls.h"

namespace platform {

// A window's text as UTF-8 (WideText.h converts the other way).
[[nodiscard]] std::string WindowText(HWND window);

// A GDI object deleted with its owner.
template <class Handle>
class GdiObject {
public:
  GdiObject() = default;
  explicit GdiObject(Handle handle) : handle_(handle) {}
  ~GdiObject() { Reset(); }
  GdiObject(const GdiObject&) = delete;
  GdiObject& operator=(const GdiObject&) = delete;
  void Reset(Handle handle = nullptr) {
    if (handle_ != nullptr) DeleteObject(handle_);
    handle_ = handle;
  }
  [[nodiscard]] Handle Get() const { return handle_; }

private:
  Handle handle_ = nullptr;
};

// The font at its designed height scaled from 96 DPI to the given DPI (the display's for controls).
[[nodiscard]] HFONT CreatePixelFont(const Font& font, int dpi);
[[nodiscard]] COLORREF ColourRef(Colour colour);
[[nodiscard]] Colour ColourOf(COLORREF colour);
// The form's own font, which its controls start with.
[[nodiscard]] HFONT FormFontHandle();
// The form's background, the same on every system.
[[nodiscard]] HBRUSH FormBrush();
// A 32-bit bitmap of the picture.
[[nodiscard]] HBITMAP CreatePictureBitmap(const Picture& picture);
[[nodiscard]] HICON CreatePictureIcon(const Picture& picture);

class NativeForm {
public:
  NativeForm(TForm& form, HWND window) : Form(form), Window(window) {}
  ~NativeForm();
  NativeForm(const NativeForm&) = delete;
  NativeForm& operator=(const NativeForm&) = delete;

  TForm& Form;
  HWND Window;
  HWND FirstFocus = nullptr;
  HWND LastFocus = nullptr;
  bool ShownBefore = false;
  int NextControlId = 100;
  // For forms the user sizes (FormSizing.cpp).
  bool ShowMaximized = false;
  SIZE MinimumClient{0, 0};
  std::function<void(const std::vector<std::string>&)> OnDrop;
};

class TPaintBox;

// What a kind of control keeps beside its window.
struct PictureState {
  explicit PictureState(HBITMAP bitmap) : Bitmap(bitmap) {}
  GdiObject<HBITMAP> Bitmap;
};

struct CalendarState {
  int First = 0;
  int Last = 0;
};

// The list view shows the cells' rows 1 on and asks for their texts.
struct GridState {
  GridCells Cells;
  int DefaultWidth = 64;
  std::wstring Shown;  // the text last handed to the list view
};

// The picture a paint box is painted into, kept while its size stays.
struct PaintBoxState {
  explicit PaintBoxState(TPaintBox& owner) : Owner(owner) {}
  TPaintBox& Owner;
  GdiObject<HBITMAP> Buffer;
  BYTE* Bits = nullptr;  // the buffer's pixels
  int Width = 0;
  int Height = 0;
  bool TrackingLeave = false;
};

// A menu entry: its command in its menu (Menus.cpp runs the commands).
class MenuEntry::Native {
public:
  Native(Menu::Native& menu, HMENU parent, UINT id, std::wstring caption, ShortCut shortcut)
      : InMenu(menu), Parent(parent), Id(id), Caption(std::move(caption)), Keys(shortcut) {}
  ~Native();
  Native(const Native&) = delete;
  Native& operator=(const Native&) = delete;

  Menu::Native& InMenu;
  HMENU Parent;
  UINT Id;
  std::wstring Caption;
  ShortCut Keys;
  bool Checkable = false;
  std::function<void()> OnClick;
  std::function<void(bool)> OnToggle;
};

// A drop-down of a bar, a submenu, or a control's context menu (a popup of its own, destroyed here).
class Menu::Native {
public:
  Native(HMENU handle, HMENU parent, HWND form) : Handle(handle), Parent(parent), Form(form) {}
  ~Native() {
    if (Parent == nullptr) DestroyMenu(Handle);
  }
  Native(const Native&) = delete;
  Native& operator=(const Native&) = delete;

  HMENU Handle;
  HMENU Parent;  // the bar or the menu holding it; none for a context menu
  HWND Form;
  std::vector<std::unique_ptr<MenuEntry::Native>> Entries;
  std::vector<std::unique_ptr<Menu::Native>> Submenus;
  bool Enabled = true;
};

using ControlState = std::variant<std::monostate, ProgressRule, PictureState, CalendarState, GridState, PaintBoxState>;

class NativeControl {
public:
  NativeControl(HWND window, NativeForm& form);
  ~NativeControl();
  NativeControl(const NativeControl&) = delete;
  NativeControl& operator=(const NativeControl&) = delete;

  HWND Window;
  NativeForm& Form;
  GdiObject<HFONT> OwnFont;
  bool HasTextColour = false;
  Colour Text{};
  GdiObject<HBRUSH> Background;
  Colour BackgroundColour{};
  // A label's size follows its text and font.
  bool SizeToText = false;
  // What the form's window procedure hands to the control.
  std::function<void(WORD code)> OnCommand;
  std::function<LRESULT(NMHDR& header)> OnNotify;
  std::function<void(const DRAWITEMSTRUCT& item)> OnDrawItem;
  // What a control does after a new font (the port box keeps its designed height).
  std::function<void()> AfterFont;
  // What a control does beyond the form's colour messages when given a text colour.
  std::function<void(Colour text)> OnTextColour;
  // Made by the first ContextMenu().
  std::unique_ptr<Menu::Native> ContextMenu;
  // What the control's kind keeps (StateOf).
  ControlState State;
  bool SettingText = false;
  std::wstring Hint;

  void FitToText();
  // The state of the control's kind; std::bad_variant_access when the control is of another kind.
  template <class Kind>
  [[nodiscard]] Kind& StateOf() {
    return std::get<Kind>(State);
  }
  template <class Kind>
  [[nodiscard]] const Kind& StateOf() const {
    return std::get<Kind>(State);
  }
};

// The control a window belongs to: its own, or that of the control it is part of (a combo box's edit).
[[nodiscard]] NativeControl* ControlOf(HWND window);
// The form a top-level window is, or nullptr (a box, a dialog, another program's window).
[[nodiscard]] NativeForm* FormOf(HWND window);

// Creates a child window of the form with the form's font.
[[nodiscard]] std::unique_ptr<NativeControl> CreateControl(TForm* form, const wchar_t* windowClass,
                                                           std::string_view text, DWORD style, int left, int top,
                                                           int width, int height, DWORD extendedStyle = 0);

// Delivers one message taken from the queue: held while input is held, Tab and the arrow keys
// between a form's or a box's controls, the rest to its window.
void DeliverMessage(MSG& message);

// What forms the user sizes, menu bars and paint boxes add to a form's messages (FormSizing.cpp):
// the result when the message was dealt with.
[[nodiscard]] std::optional<LRESULT> SizedFormMessage(NativeForm& form, UINT message, WPARAM wParam, LPARAM lParam);
// Runs the menu entry of the command while it is enabled; false when no entry has it.
bool RunMenuCommand(UINT id);
// Runs the menu entry whose shortcut the key press is (on the form of the message's window).
bool TranslateShortcut(const MSG& message);
// The wheel goes to the paint box under the mouse, also when the focus is elsewhere on its form.
void AimWheelAtPaintBox(MSG& message);
// The program's name of a key (Key::None for keys it does not name).
[[nodiscard]] Key KeyOf(UINT virtualKey);

// The system's file dialogs (FileDialogs.cpp) and the type list they are given.
[[nodiscard]] std::wstring FilterText(const std::vector<FileFilter>& filters);
[[nodiscard]] std::vector<std::string> RunOpenFilesDialog(const OpenFilesRequest& request);
[[nodiscard]] std::optional<std::string> RunSaveFileDialog(const SaveFileRequest& request);

// The message dialog (for SystemPrompts and its tests): shows the box modally and gives the result.
int RunMessageDialog(const BoxRequest& request);
// The box that is up now (tests post to it), or nullptr.
[[nodiscard]] HWND OpenMessageDialog();

// The window system's connection exists (classes registered, common controls loaded).
void EnsureToolkit();
// A window class of this program's with its name and procedure set, the rest left to the caller.
[[nodiscard]] WNDCLASSEXW OwnWindowClass(const wchar_t* name, WNDPROC procedure);
// The hidden window that runs what is posted to the window thread.
[[nodiscard]] HWND PostWindow();
// The display's scaling (win32/Dpi.cpp): the DPI the designs are drawn for, the system's, a
// designed length (position, size, font height) in this display's pixels and back, and the display's
// pixels per designed pixel.
inline constexpr int DesignedDpi = 96;
[[nodiscard]] int SystemDpi();
[[nodiscard]] int Scaled(int designed);
[[nodiscard]] int Unscaled(int device);
[[nodiscard]] double DisplayScale();

// The application's own hidden window, which owns the forms and carries the taskbar button.
[[nodiscard]] HWND ApplicationWindow();

// The application's icons, smallest first (empty before SetIcon).
[[nodiscard]] const std::vector<HICON>& ApplicationIcons();

}  // namespace platform
