// The paint box: a child window the program paints through the GDI+ canvas into a bitmap of its
// own, shown whole on the screen (no flicker while panning), with the mouse, wheel and keys.

#include <windows.h>

#include "platform/window/Dialogs.h"
#include "platform/window/PaintBox.h"
#include "platform/window/win32/Drawing.h"
#include "platform/window/win32/Native.h"

namespace platform {

namespace {

constexpr wchar_t PaintBoxClass[] = L"TerrgrPaintBox";

// Answers only for the control's own window, not for a window that is part of it, and only for
// paint boxes. It is nullptr until the TPaintBox constructor puts the state in, so messages sent
// while the window is being created get the default handling.
PaintBoxState* StateOf(HWND window) {
  NativeControl* control = ControlOf(window);
  return control != nullptr && control->Window == window ? std::get_if<PaintBoxState>(&control->State) : nullptr;
}

// The high bit of GetKeyState means the key is down.
bool Held(int virtualKey) { return (GetKeyState(virtualKey) & 0x8000) != 0; }

// In the order ShiftState takes them: Shift, Control, Alt.
ShiftState ShiftNow() { return {Held(VK_SHIFT), Held(VK_CONTROL), Held(VK_MENU)}; }

// A position on the box in the display's pixels, in the box's own (designed) pixels.
PointF BoxPoint(int x, int y) {
  // Example: at a scale of 1.5, display pixel (150, 30) becomes (100, 20).
  const double scale = DisplayScale();
  return {x / scale, y / scale};
}

PointF PositionOf(LPARAM lParam) {
  // The casts to short keep positions left of or above the box negative, as they are while the
  // mouse is captured.
  return BoxPoint(static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam)));
}

// The button messages' wParam names the buttons still down after the event.
bool AnyButtonHeld(WPARAM wParam) { return (wParam & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) != 0; }

// Repaints the whole box from the buffer, which is made again only when the client size changes.
// BeginPaint and EndPaint are paired even at zero size, which marks the box as painted.
void Paint(HWND window, PaintBoxState& state) {
  PAINTSTRUCT paint;
  HDC screen = BeginPaint(window, &paint);
  RECT client;
  GetClientRect(window, &client);
  const int width = client.right;
  const int height = client.bottom;
  if (width > 0 && height > 0) {
    // Reset deletes the old bitmap. If CreateDIBSection fails, the buffer stays null and the next
    // paint tries again.
    if (state.Buffer.Get() == nullptr || state.Width != width || state.Height != height) {
      BITMAPINFO info{};
      info.bmiHeader.biSize = sizeof info.bmiHeader;
      info.bmiHeader.biWidth = width;
      // A negative height makes row 0 the top row.
      info.bmiHeader.biHeight = -height;  // rows from the top, as GDI+ holds them
      info.bmiHeader.biPlanes = 1;
      info.bmiHeader.biBitCount = 32;
      info.bmiHeader.biCompression = BI_RGB;
      void* bits = nullptr;
      state.Buffer.Reset(CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
      state.Bits = static_cast<BYTE*>(bits);
      state.Width = width;
      state.Height = height;
    }
    if (state.Buffer.Get() != nullptr) {
      EnsureDrawing();
      {
        // GDI+ draws straight into the bitmap's memory.
        gdiplus::Bitmap* target = nullptr;
        // 32 bits a pixel leaves no padding, so the stride is width * 4: 400 bytes for a box 100
        // pixels wide.
        gdiplus::GdipCreateBitmapFromScan0(width, height, width * 4, gdiplus::PixelFormat32bppRGB,
                                           state.Bits, &target);
        // The inner block ends the GDI+ graphics and bitmap before the buffer is copied to the
        // screen.
        const BitmapHandle image(target);
        gdiplus::Graphics* made = nullptr;
        if (target != nullptr) gdiplus::GdipGetImageGraphicsContext(reinterpret_cast<gdiplus::Image*>(target), &made);
        const GraphicsHandle graphics(made);
        if (graphics != nullptr) {
          // Each paint starts on white, whatever the last one drew.
          gdiplus::GdipGraphicsClear(graphics.get(), ArgbOf(Colour{255, 255, 255}));
          // The canvas is given the same scale BoxPoint divides by.
          GraphicsCanvas canvas(graphics.get(), DisplayScale());
          if (state.Owner.OnPaint) RunHandler([&] { state.Owner.OnPaint(canvas); });
        }
      }
      // A DIB is copied from a memory DC it is selected into; the previous object goes back in
      // before DeleteDC.
      HDC memory = CreateCompatibleDC(screen);
      const HGDIOBJ previous = SelectObject(memory, state.Buffer.Get());
      BitBlt(screen, 0, 0, width, height, memory, 0, 0, SRCCOPY);
      SelectObject(memory, previous);
      DeleteDC(memory);
    }
  }
  EndPaint(window, &paint);
}

// A press takes the focus, so keys reach the box, and captures the mouse, so a drag that leaves
// the box still reports moves and the release.
void MouseButtonEvent(HWND window, PaintBoxState& state, MouseButton button, bool down, WPARAM wParam, LPARAM lParam) {
  TPaintBox& box = state.Owner;
  if (down) {
    SetFocus(window);
    SetCapture(window);
    if (box.OnMouseDown) RunHandler([&] { box.OnMouseDown(button, PositionOf(lParam), ShiftNow()); });
    return;
  }
  // Releasing one button while another is still held keeps the capture.
  if (!AnyButtonHeld(wParam) && GetCapture() == window) ReleaseCapture();
  if (box.OnMouseUp) RunHandler([&] { box.OnMouseUp(button, PositionOf(lParam), ShiftNow()); });
}

LRESULT CALLBACK PaintBoxProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  PaintBoxState* state = StateOf(window);
  if (state == nullptr) return DefWindowProcW(window, message, wParam, lParam);
  TPaintBox& box = state->Owner;
  switch (message) {
    case WM_PAINT:
      Paint(window, *state);
      return 0;
    case WM_ERASEBKGND:
      // Returning 1 says the background is erased; the paint covers every pixel, so nothing is
      // erased first.
      return 1;  // the paint covers everything
    case WM_SIZE:
      if (box.OnResize) RunHandler(box.OnResize);
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    // When lParam holds the message being asked about, a Tab key down gets no DLGC_WANTALLKEYS, so
    // the dialog-style navigation moves the focus on.
    case WM_GETDLGCODE:
      // Arrows, Esc and Enter come to the box; Tab still moves the focus on.
      if (lParam != 0 && reinterpret_cast<const MSG*>(lParam)->message == WM_KEYDOWN && wParam == VK_TAB) {
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
      }
      return DLGC_WANTALLKEYS | DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_LBUTTONDOWN: MouseButtonEvent(window, *state, MouseButton::Left, true, wParam, lParam); return 0;
    case WM_RBUTTONDOWN: MouseButtonEvent(window, *state, MouseButton::Right, true, wParam, lParam); return 0;
    case WM_MBUTTONDOWN: MouseButtonEvent(window, *state, MouseButton::Middle, true, wParam, lParam); return 0;
    case WM_LBUTTONUP: MouseButtonEvent(window, *state, MouseButton::Left, false, wParam, lParam); return 0;
    case WM_RBUTTONUP: MouseButtonEvent(window, *state, MouseButton::Right, false, wParam, lParam); return 0;
    case WM_MBUTTONUP: MouseButtonEvent(window, *state, MouseButton::Middle, false, wParam, lParam); return 0;
    case WM_MOUSEMOVE:
      // A leave is reported once per TrackMouseEvent; WM_MOUSELEAVE clears the flag, and the next
      // move asks again.
      if (!state->TrackingLeave) {
        TRACKMOUSEEVENT track{sizeof(TRACKMOUSEEVENT), TME_LEAVE, window, 0};
        state->TrackingLeave = TrackMouseEvent(&track) != FALSE;
      }
      if (box.OnMouseMove) RunHandler([&] { box.OnMouseMove(PositionOf(lParam), ShiftNow()); });
      return 0;
    case WM_MOUSELEAVE:
      state->TrackingLeave = false;
      // While the box holds the capture, as during a drag, a leave is not reported.
      if (GetCapture() != window && box.OnMouseLeave) RunHandler(box.OnMouseLeave);
      return 0;
    case WM_MOUSEWHEEL: {
      // The wheel's position is on the screen, unlike the buttons', so it is made client-relative
      // before BoxPoint.
      POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
      ScreenToClient(window, &at);
      // One notch is WHEEL_DELTA: a delta of 240 gives 2.0, a fine wheel's 60 gives 0.5, and a
      // delta of 0 is dropped.
      const double notches = static_cast<short>(HIWORD(wParam)) / static_cast<double>(WHEEL_DELTA);
      if (notches != 0 && box.OnMouseWheel) {
        RunHandler([&] { box.OnMouseWheel(notches, BoxPoint(at.x, at.y), ShiftNow()); });
      }
      return 0;
    }
    case WM_KEYDOWN: {
      const KeyPress press{KeyOf(static_cast<UINT>(wParam)), ShiftNow()};
      // Keys KeyOf does not name, or any key when there is no handler, go on to DefWindowProcW.
      if (press.Pressed == Key::None || !box.OnKeyDown) break;
      RunHandler([&] { box.OnKeyDown(press); });
      return 0;
    }
    default:
      break;
  }
  return DefWindowProcW(window, message, wParam, lParam);
}

void RegisterPaintBoxClass() {
  // A function-local static runs the registration only once per process; its result is not used.
  static const bool registered = [] {
    WNDCLASSEXW box = OwnWindowClass(PaintBoxClass, PaintBoxProcedure);
    box.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    return RegisterClassExW(&box) != 0;
  }();
  (void)registered;
}

std::unique_ptr<NativeControl> CreatePaintBox(TForm* form, int left, int top, int width, int height) {
  EnsureToolkit();
  RegisterPaintBoxClass();
  // WS_TABSTOP lets Tab bring the focus to the box.
  return CreateControl(form, PaintBoxClass, "", WS_TABSTOP, left, top, width, height);
}

}  // namespace

// Letters and digits map by offset: 'C' gives Key::LetterA + 2, and the numeric keypad's digits
// give the same keys as the top row.
Key KeyOf(UINT virtualKey) {
  if (virtualKey >= 'A' && virtualKey <= 'Z') {
    return static_cast<Key>(static_cast<int>(Key::LetterA) + static_cast<int>(virtualKey - 'A'));
  }
  if (virtualKey >= '0' && virtualKey <= '9') {
    return static_cast<Key>(static_cast<int>(Key::Digit0) + static_cast<int>(virtualKey - '0'));
  }
  if (virtualKey >= VK_NUMPAD0 && virtualKey <= VK_NUMPAD9) {
    return static_cast<Key>(static_cast<int>(Key::Digit0) + static_cast<int>(virtualKey - VK_NUMPAD0));
  }
  switch (virtualKey) {
    case VK_HOME: return Key::Home;
    case VK_END: return Key::End;
    case VK_LEFT: return Key::Left;
    case VK_RIGHT: return Key::Right;
    case VK_UP: return Key::Up;
    case VK_DOWN: return Key::Down;
    case VK_PRIOR: return Key::PageUp;
    case VK_NEXT: return Key::PageDown;
    case VK_ESCAPE: return Key::Escape;
    case VK_RETURN: return Key::Return;
    case VK_DELETE: return Key::Delete;
    case VK_F1: return Key::F1;
    // The keypad's + and - keys are mapped directly.
    case VK_ADD: return Key::Plus;
    case VK_SUBTRACT: return Key::Minus;
    default: break;
  }
  // The keys of + - = lie where the keyboard layout puts them: asked by the character they type
  // (without a dead key's mark), and "=" with Shift types "+" where both share a key.
  const UINT typed = MapVirtualKeyW(virtualKey, MAPVK_VK_TO_CHAR);
  // MapVirtualKeyW sets the high bit for a dead key; such keys give Key::None.
  if ((typed & 0x80000000U) != 0) return Key::None;
  switch (typed) {
    case '+': return Key::Plus;
    case '-': return Key::Minus;
    // On a layout where = and + share a key, that key with Shift held reads as Key::Plus.
    case '=': return Held(VK_SHIFT) ? Key::Plus : Key::Equal;
    default: return Key::None;
  }
}

// Sends the wheel to the paint box under the mouse by changing the message's window. A message
// with no window is redirected without the same-form test.
void AimWheelAtPaintBox(MSG& message) {
  if (message.message != WM_MOUSEWHEEL) return;
  // The wheel turns what is under the mouse, also when the focus is elsewhere on the form.
  const POINT at{static_cast<short>(LOWORD(message.lParam)), static_cast<short>(HIWORD(message.lParam))};
  HWND under = WindowFromPoint(at);
  if (under == nullptr || StateOf(under) == nullptr) return;
  // The wheel is not handed to a paint box on another top-level window.
  if (message.hwnd != nullptr && GetAncestor(message.hwnd, GA_ROOT) != GetAncestor(under, GA_ROOT)) return;
  message.hwnd = under;
}

TPaintBox::TPaintBox(TForm* form, int left, int top, int width, int height)
    : TControl(CreatePaintBox(form, left, top, width, height)) {
  // The window exists before its state; until this line StateOf gives nullptr and the procedure
  // gives default handling.
  Native().State.emplace<PaintBoxState>(*this);
}

int TPaintBox::Width() const {
  RECT client{};
  GetClientRect(Native().Window, &client);
  // The client width in designed pixels, the reverse of Scaled.
  return Unscaled(client.right);
}

int TPaintBox::Height() const {
  RECT client{};
  GetClientRect(Native().Window, &client);
  return Unscaled(client.bottom);
}

// FALSE: no erase; the next WM_PAINT repaints everything through OnPaint.
void TPaintBox::Invalidate() { InvalidateRect(Native().Window, nullptr, FALSE); }

}  // namespace platform
