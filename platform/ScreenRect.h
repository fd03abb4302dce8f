#pragma once
// A rectangle on the screen or on a form, in whole pixels as designed (96 to the inch): on a scaled
// display the window layer maps every position and size the program gives or gets to the display's
// pixels. A plain value apart from the window layer, so that logic which remembers or fits a window's
// place (the viewer's settings) needs no window code.

namespace platform {

struct ScreenRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

}  // namespace platform
