#pragma once
// The program's own pictures: the main window's emblem and the window icon.

#include <QIcon>
#include <QPixmap>

namespace ui {

// 114 x 94 pixels: a measurement curve over layers of soil.
[[nodiscard]] QPixmap DrawEmblem();
[[nodiscard]] QIcon DrawWindowIcon();

}  // namespace ui
