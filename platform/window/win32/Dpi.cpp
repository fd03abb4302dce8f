// The display's scaling. The designs give positions, sizes and font heights for 96 DPI; the program
// tells the system it scales itself (its manifest), so the window layer multiplies them by the
// system's DPI / 96: at 144 DPI everything is 1.5 times as large, at 96 DPI nothing changes.

#include <windows.h>

#include "platform/window/win32/Native.h"

namespace platform {

int SystemDpi() {
  static const int dpi = [] {
    HDC screen = GetDC(nullptr);
    const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return pixelsPerInch > 0 ? pixelsPerInch : DesignedDpi;
  }();
  return dpi;
}

int Scaled(int designed) { return MulDiv(designed, SystemDpi(), DesignedDpi); }

int Unscaled(int device) { return MulDiv(device, DesignedDpi, SystemDpi()); }

double DisplayScale() { return static_cast<double>(SystemDpi()) / DesignedDpi; }

}  // namespace platform
