#pragma once
// The program's own pictures: the main window's emblem and the window icon.

#include <vector>

#include "platform/window/Picture.h"

namespace ui {

// 114 x 94 pixels: a measurement curve over layers of soil.
[[nodiscard]] platform::Picture DrawEmblem();
// The same picture at 16, 24, 32, 48 and 256 pixels square: the window icon at any display scaling,
// and the program file's icon in Explorer up to its largest view.
[[nodiscard]] std::vector<platform::Picture> DrawWindowIcon();

}  // namespace ui
