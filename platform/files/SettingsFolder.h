#pragma once
// Where the program keeps what it remembers for the user between runs (window places, recent files).

#include <string>

namespace platform {

// The user's folder for the program's settings: $XDG_CONFIG_HOME/terramigraph (else
// ~/.config/terramigraph) on Linux, %APPDATA%\terramigraph on Windows. Not created here; empty when
// the system names no such place (then nothing is remembered).
[[nodiscard]] std::string UserSettingsFolder();

}  // namespace platform
