// Labels, buttons, the port box, progress bars, pictures and context menus: the system's own
// controls, children of their form's window.

#include <windows.h>
#include <commctrl.h>

#include <algorithm>

#include "platform/window/Dialogs.h"
#include "platform/window/ProgressRule.h"
#include "platform/window/win32/Native.h"

namespace platform {

namespace {

// Each control's window holds a pointer to its NativeControl under this property name. The
// constructor sets it, the destructor removes it, and ControlOf reads it.
constexpr wchar_t ControlProperty[] = L"TerrgrControl";

// Called for each matching font: it notes the find and returns 0, which ends the enumeration at
// the first match.
int CALLBACK NoteFamily(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
  *reinterpret_cast<bool*>(found) = true;
  return 0;
}

// DEFAULT_CHARSET matches the family in any character set. The name is cut to LF_FACESIZE - 1
// characters.
bool HasFontFamily(const wchar_t* family) {
  LOGFONTW wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  wcsncpy(wanted.lfFaceName, family, LF_FACESIZE - 1);
  bool found = false;
  HDC screen = GetDC(nullptr);
  EnumFontFamiliesExW(screen, &wanted, NoteFamily, reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  return found;
}

// Windows has Arial; a system without it (Wine) gets the font with Arial's metrics.
bool SystemHasArial() {
  // The system's fonts are checked once per program.
  static const bool has = HasFontFamily(L"Arial");
  return has;
}

// The rule lives in the native control's State. The TProgressBar constructor puts it there before
// any use.
ProgressRule& ProgressOf(const TControl& control) { return control.Native().StateOf<ProgressRule>(); }

// Shows the bar's range and position as its rule keeps them.
void ShowProgress(const TControl& bar) {
  // PBM_SETRANGE32 takes the minimum in wParam and the maximum in lParam. The range goes first, so
  // the position is applied within the new range.
  const ProgressRule& state = ProgressOf(bar);
  SendMessageW(bar.Native().Window, PBM_SETRANGE32, static_cast<WPARAM>(state.Min), state.Max);
  SendMessageW(bar.Native().Window, PBM_SETPOS, static_cast<WPARAM>(state.Position), 0);
}

// The text of a coloured button, drawn by the program: the system's button draws its text in the
// system's colour only.
void DrawColouredButton(const NativeControl& control, const DRAWITEMSTRUCT& item) {
  // The frame is drawn pushed while selected, and the caption then shifts one pixel right and
  // down. A disabled button uses the system's grey text. The control's font is selected and then
  // restored.
  RECT bounds = item.rcItem;
  const bool pushed = (item.itemState & ODS_SELECTED) != 0;
  DrawFrameControl(item.hDC, &bounds, DFC_BUTTON, DFCS_BUTTONPUSH | (pushed ? DFCS_PUSHED : 0U));
  const std::wstring caption = WideText(WindowText(control.Window));
  const auto font = reinterpret_cast<HFONT>(SendMessageW(control.Window, WM_GETFONT, 0, 0));
  const HGDIOBJ previous = SelectObject(item.hDC, font);
  SetBkMode(item.hDC, TRANSPARENT);
  SetTextColor(item.hDC, (item.itemState & ODS_DISABLED) != 0 ? GetSysColor(COLOR_GRAYTEXT) : ColourRef(control.Text));
  RECT text = bounds;
  if (pushed) OffsetRect(&text, 1, 1);
  DrawTextW(item.hDC, caption.c_str(), static_cast<int>(caption.size()), &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
  SelectObject(item.hDC, previous);
  // The focus rectangle sits 4 pixels inside the frame.
  if ((item.itemState & ODS_FOCUS) != 0) {
    InflateRect(&bounds, -4, -4);
    DrawFocusRect(item.hDC, &bounds);
  }
}

}  // namespace

// The height is scaled from DesignedDpi to dpi. For example, at twice DesignedDpi, a PixelHeight
// of 12 gives MulDiv(12, …) = 24, passed as -24. Regular keeps FW_NORMAL.
HFONT CreatePixelFont(const Font& font, int dpi) {
  const std::wstring family = WideText(FamilyOf(font.Face, SystemHasArial()));
  int weight = FW_NORMAL;
  switch (WeightOf(font)) {
    case FontWeight::Black: weight = FW_BLACK; break;
    case FontWeight::Bold: weight = FW_BOLD; break;
    case FontWeight::Regular: break;
  }
  // A negative height asks for the character height, as the designs give it.
  return CreateFontW(-MulDiv(font.PixelHeight, dpi, DesignedDpi), 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS, family.c_str());
}

// A top-down 32-bit DIB whose memory takes the picture's pixel values unchanged. Returns null if
// the section cannot be made; otherwise the caller owns the bitmap.
HBITMAP CreatePictureBitmap(const Picture& picture) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof info.bmiHeader;
  info.bmiHeader.biWidth = picture.Width;
  info.bmiHeader.biHeight = -picture.Height;  // rows from the top, as the picture holds them
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  if (bitmap == nullptr) return nullptr;
  // 0xAARRGGBB is the DIB's own BGRA order in memory.
  std::copy(picture.Pixels.begin(), picture.Pixels.end(), static_cast<std::uint32_t*>(bits));
  return bitmap;
}

// The system copies both bitmaps into the icon, so they are freed here when the GdiObjects go out
// of scope. A failed creation gives null.
HICON CreatePictureIcon(const Picture& picture) {
  const GdiObject<HBITMAP> colour(CreatePictureBitmap(picture));
  const GdiObject<HBITMAP> mask(CreateBitmap(picture.Width, picture.Height, 1, 1, nullptr));
  ICONINFO info{};
  info.fIcon = TRUE;
  info.hbmColor = colour.Get();
  info.hbmMask = mask.Get();
  return CreateIconIndirect(&info);
}

// Checks the window, then up to two ancestors. For example, the port box's edit has no property,
// but its parent, the box, does. Returns null when none of the three has one, or when a parent
// runs out.
NativeControl* ControlOf(HWND window) {
  // A part of a control (the port box's edit, its list) belongs to the control around it.
  for (int depth = 0; window != nullptr && depth < 3; ++depth, window = GetParent(window)) {
    if (auto* control = static_cast<NativeControl*>(GetPropW(window, ControlProperty))) return control;
  }
  return nullptr;
}

// The window holds this object's address, so the object must stay where it is; CreateControl hands
// it out in a unique_ptr.
NativeControl::NativeControl(HWND window, NativeForm& form) : Window(window), Form(form) {
  SetPropW(window, ControlProperty, this);
}

// The property goes before the window, so messages sent while the window is destroyed no longer
// find this object on it.
NativeControl::~NativeControl() {
  RemovePropW(Window, ControlProperty);
  DestroyWindow(Window);
}

// Sizes the control, in device pixels, to its text in its current font. Empty text gives width 0.
// The height is at least the font's line height, so an empty label still keeps one line. The
// position is not changed.
void NativeControl::FitToText() {
  const std::wstring text = WideText(WindowText(Window));
  HDC dc = GetDC(Window);
  const HGDIOBJ previous = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(Window, WM_GETFONT, 0, 0)));
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  RECT bounds{0, 0, 0, 0};
  if (!text.empty()) {
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &bounds, DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
  }
  SelectObject(dc, previous);
  ReleaseDC(Window, dc);
  const int height = std::max(static_cast<int>(bounds.bottom), static_cast<int>(metrics.tmHeight));
  SetWindowPos(Window, nullptr, 0, 0, bounds.right, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Each control takes the form's next id as its child id. Coordinates are scaled to the display.
// The form's font is set without a redraw.
std::unique_ptr<NativeControl> CreateControl(TForm* form, const wchar_t* windowClass, std::string_view text,
                                             DWORD style, int left, int top, int width, int height,
                                             DWORD extendedStyle) {
  NativeForm& parent = form->Native();
  HWND window = CreateWindowExW(extendedStyle, windowClass, WideText(text).c_str(), WS_CHILD | WS_VISIBLE | style,
                                Scaled(left), Scaled(top), Scaled(width), Scaled(height), parent.Window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(parent.NextControlId++)),
                                GetModuleHandleW(nullptr), nullptr);
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(FormFontHandle()), FALSE);
  return std::make_unique<NativeControl>(window, parent);
}

// --- TControl --------------------------------------------------------------------------------------

TControl::TControl(std::unique_ptr<NativeControl> native) : native_(std::move(native)) {}

TControl::~TControl() = default;

// SW_SHOWNA shows the control without activating it.
void TControl::SetVisible(bool visible) { ShowWindow(native_->Window, visible ? SW_SHOWNA : SW_HIDE); }

// Reads the control's own WS_VISIBLE bit, which stays set even while the form itself is hidden.
bool TControl::Visible() const { return (GetWindowLongPtrW(native_->Window, GWL_STYLE) & WS_VISIBLE) != 0; }

// Made at the system's DPI. Labels are then resized to the new font. AfterFont comes last, so the
// port box can correct its height.
void TControl::SetFont(const Font& font) {
  native_->OwnFont.Reset(CreatePixelFont(font, SystemDpi()));
  SendMessageW(native_->Window, WM_SETFONT, reinterpret_cast<WPARAM>(native_->OwnFont.Get()), TRUE);
  if (native_->SizeToText) native_->FitToText();
  if (native_->AfterFont) native_->AfterFont();
}

// The colour is stored for whoever draws the text. The hook lets a button switch to drawing it
// itself. The control is then repainted, with its background erased.
void TControl::SetTextColour(Colour text) {
  native_->HasTextColour = true;
  native_->Text = text;
  if (native_->OnTextColour) native_->OnTextColour(text);
  InvalidateRect(native_->Window, nullptr, TRUE);
}

// The background brush is made before SetTextColour, so the repaint it asks for sees both colours.
void TControl::SetColours(Colour text, Colour background) {
  native_->Background.Reset(CreateSolidBrush(ColourRef(background)));
  native_->BackgroundColour = background;
  SetTextColour(text);
}

void TControl::SetFocus() { ::SetFocus(native_->Window); }

// Negative sizes become 0 before scaling.
void TControl::SetBounds(int left, int top, int width, int height) {
  SetWindowPos(native_->Window, nullptr, Scaled(left), Scaled(top), Scaled(std::max(width, 0)),
               Scaled(std::max(height, 0)), SWP_NOZORDER | SWP_NOACTIVATE);
}

// Paints the control and its children at once; GdiFlush then sends out any GDI calls still
// batched.
void TControl::Repaint() {
  RedrawWindow(native_->Window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  GdiFlush();
}

// --- TLabel ----------------------------------------------------------------------------------------

TLabel::TLabel(TForm* form, int left, int top, std::string_view caption)
    : TControl(CreateControl(form, L"STATIC", caption, SS_LEFTNOWORDWRAP | SS_NOPREFIX, left, top, 0, 0)) {
  // With SizeToText set, SetFont also refits the label. The label was created with size 0, and
  // this first fit gives it its real size.
  Native().SizeToText = true;
  Native().FitToText();
}

// The size follows every new caption.
void TLabel::SetCaption(std::string_view caption) {
  SetWindowTextW(Native().Window, WideText(caption).c_str());
  Native().FitToText();
}

std::string TLabel::Caption() const { return WindowText(Native().Window); }

// --- TButton ---------------------------------------------------------------------------------------

TButton::TButton(TForm* form, int left, int top, int width, int height, std::string_view caption)
    : TControl(CreateControl(form, L"BUTTON", caption, BS_PUSHBUTTON | WS_TABSTOP, left, top, width, height)) {
  NativeControl& native = Native();
  // The handler is run through RunHandler, both for a click and for the double click an
  // owner-drawn button reports.
  native.OnCommand = [this](WORD code) {
    // A coloured (program-drawn) button reports a quick second click as a double click.
    if ((code == BN_CLICKED || code == BN_DOUBLECLICKED) && OnClick) RunHandler(OnClick);
  };
  // Captures the native control by reference. The TControl owns it, and so owns the hook too.
  native.OnDrawItem = [&native](const DRAWITEMSTRUCT& item) { DrawColouredButton(native, item); };
  // A push button draws a coloured text only when the program draws it.
  native.OnTextColour = [&native](Colour) {
    const LONG_PTR style = GetWindowLongPtrW(native.Window, GWL_STYLE);
    SetWindowLongPtrW(native.Window, GWL_STYLE, (style & ~static_cast<LONG_PTR>(BS_TYPEMASK)) | BS_OWNERDRAW);
  };
}

std::string TButton::Caption() const { return WindowText(Native().Window); }

// --- TComboBox -------------------------------------------------------------------------------------

namespace {

// The tooltip asks the form for its text each time it is about to show.
void AddHint(NativeControl& control) {
  // The tooltip belongs to the form's window. Tips wrap at 600 pixels, and stay up to 20 seconds.
  HWND tip = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, control.Form.Window, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  SendMessageW(tip, TTM_SETMAXTIPWIDTH, 0, 600);
  SendMessageW(tip, TTM_SETDELAYTIME, TTDT_AUTOPOP, 20000);
  const auto addTool = [&](HWND window) {
    TOOLINFOW tool{};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    // TTF_IDISHWND makes uId the window handle. TTF_SUBCLASS lets the tooltip watch that window's
    // mouse messages itself.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = control.Form.Window;
    tool.uId = reinterpret_cast<UINT_PTR>(window);
    // The callback text makes the tooltip ask tool.hwnd, the form's window, with TTN_GETDISPINFOW.
    tool.lpszText = LPSTR_TEXTCALLBACKW;
    SendMessageW(tip, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  };
  addTool(control.Window);
  // The box's edit child is a tool of its own, so the hint also shows over the typing field.
  if (HWND edit = GetWindow(control.Window, GW_CHILD)) addTool(edit);
}

// One extra character holds the terminator. The string is then cut to the text's real length.
std::wstring ItemText(HWND box, LRESULT index) {
  std::wstring item(static_cast<std::size_t>(SendMessageW(box, CB_GETLBTEXTLEN, index, 0)) + 1, L'\0');
  SendMessageW(box, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(item.data()));
  item.resize(wcslen(item.c_str()));
  return item;
}

}  // namespace

TComboBox::TComboBox(TForm* form, int left, int top, int width, int height)
    // The window's height includes the dropped-down list.
    : TControl(CreateControl(form, L"COMBOBOX", "", CBS_DROPDOWN | CBS_AUTOHSCROLL | WS_VSCROLL | WS_TABSTOP, left, top,
                             width, height + 120)) {
  NativeControl& native = Native();
  // The closed box keeps its designed height (scaled to the display), whatever the font: the
  // selection field is what remains inside the system's frame.
  native.AfterFont = [&native, height = Scaled(height)] {
    // The field's height as set and as read back differ on some systems: correct what was set.
    auto field = static_cast<int>(SendMessageW(native.Window, CB_GETITEMHEIGHT, static_cast<WPARAM>(-1), 0));
    for (int attempt = 0; attempt < 4; ++attempt) {
      RECT closed{};
      GetWindowRect(native.Window, &closed);
      const int difference = height - (closed.bottom - closed.top);
      if (difference == 0) return;
      field = std::max(field + difference, 4);
      SendMessageW(native.Window, CB_SETITEMHEIGHT, static_cast<WPARAM>(-1), field);
    }
  };
  // Run once now for the form's font; SetFont runs it again after each change.
  native.AfterFont();
  native.OnCommand = [this, &native](WORD code) {
    // SettingText silences the changes the program makes itself.
    if (native.SettingText || !OnChange) return;
    if (code == CBN_SELCHANGE) {
      // The box tells of the choice before it shows the chosen text; the handler reads the new one.
      const auto chosen = SendMessageW(native.Window, CB_GETCURSEL, 0, 0);
      // CB_ERR means no item is selected, and then no change is reported.
      if (chosen == CB_ERR) return;
      native.SettingText = true;
      SetWindowTextW(native.Window, ItemText(native.Window, chosen).c_str());
      native.SettingText = false;
      RunHandler(OnChange);
    } else if (code == CBN_EDITCHANGE) {
      RunHandler(OnChange);
    }
  };
  native.OnNotify = [this, &native](NMHDR& header) -> LRESULT {
    if (header.code != TTN_GETDISPINFOW) return 0;
    // Cleared first, so that without a handler, or when the handler fails, the hint is empty.
    native.Hint.clear();
    if (OnHint) RunHandler([&] { native.Hint = WideText(OnHint()); });
    return 0;
  };
  AddHint(native);
}

// The box has no CBS_SORT, so items keep the order they were added in.
void TComboBox::AddItem(std::string_view item) {
  SendMessageW(Native().Window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideText(item).c_str()));
}

// The field's text, whether typed or chosen from the list.
std::string TComboBox::Text() const { return WindowText(Native().Window); }

void TComboBox::SetText(std::string_view text) {
  NativeControl& native = Native();
  const std::wstring wide = WideText(text);
  // The list's item of that text becomes the selected one, so that the arrow keys go on from it;
  // neither sends a change.
  const auto found = SendMessageW(native.Window, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                  reinterpret_cast<LPARAM>(wide.c_str()));
  native.SettingText = true;
  SendMessageW(native.Window, CB_SETCURSEL, found != CB_ERR && ItemText(native.Window, found) == wide ? found : -1, 0);
  SetWindowTextW(native.Window, wide.c_str());
  native.SettingText = false;
}

// --- TProgressBar ----------------------------------------------------------------------------------

TProgressBar::TProgressBar(TForm* form, int left, int top, int width, int height)
    : TControl(CreateControl(form, PROGRESS_CLASSW, "", 0, left, top, width, height)) {
  // The rule must be in place before ShowProgress reads it.
  Native().State.emplace<ProgressRule>();
  ShowProgress(*this);
}

void TProgressBar::SetRange(int min, int max) {
  ProgressOf(*this).SetRange(min, max);
  ShowProgress(*this);
}

// Only stored: the bar changes at the next StepIt.
void TProgressBar::SetStep(int step) { ProgressOf(*this).Step = step; }

void TProgressBar::SetPosition(int position) {
  ProgressOf(*this).SetPosition(position);
  ShowProgress(*this);
}

void TProgressBar::StepIt() {
  ProgressOf(*this).StepIt();
  ShowProgress(*this);
}

// The getters read the rule, not the system's control.
int TProgressBar::Min() const { return ProgressOf(*this).Min; }
int TProgressBar::Max() const { return ProgressOf(*this).Max; }
int TProgressBar::Position() const { return ProgressOf(*this).Position; }
int TProgressBar::Step() const { return ProgressOf(*this).Step; }

// --- TImage ----------------------------------------------------------------------------------------

// The picture fills the control, which has the picture's size scaled to the display.
TImage::TImage(TForm* form, int left, int top, const Picture& picture)
    : TControl(CreateControl(form, L"STATIC", "", SS_BITMAP | SS_REALSIZECONTROL, left, top, picture.Width, picture.Height)) {
  // The bitmap is kept in the control's State, so it lives as long as the static control shows it.
  // SS_REALSIZECONTROL fits the bitmap to the control's scaled size.
  const PictureState& shown = Native().State.emplace<PictureState>(CreatePictureBitmap(picture));
  SendMessageW(Native().Window, STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(shown.Bitmap.Get()));
}

}  // namespace platform
