#pragma once
// The program's icon file for the Windows build's resources: the window icon's pictures in the .ico
// format (32-bit pictures with their alpha, stored bottom row first, and an empty mask).

#include <string>
#include <vector>

#include "platform/window/Picture.h"

namespace ui {

[[nodiscard]] std::string IconFileBytes(const std::vector<platform::Picture>& pictures);

}  // namespace ui
