#pragma once
// The POSIX backend's reading of a line definition text into terminal settings.

#include <termios.h>

#include <string_view>

namespace platform {

// Applies a line definition text to termios settings: raw bytes, then baud, parity, data bits and
// stop bits as the text names them. False for a text it cannot read, leaving state unchanged.
[[nodiscard]] bool ApplyLineDefinitionText(std::string_view definition, termios& state);

}  // namespace platform
