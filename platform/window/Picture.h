#pragma once
// A picture the program draws itself: the emblem on a form, the window icon.

#include <cstdint>
#include <vector>

namespace platform {

// Row after row from the top left; each pixel 0xAARRGGBB, not premultiplied.
struct Picture {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint32_t> Pixels;
};

}  // namespace platform
