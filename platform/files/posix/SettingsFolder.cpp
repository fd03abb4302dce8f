#include "platform/files/SettingsFolder.h"

#include <cstdlib>
#include <string_view>

namespace platform {

std::string UserSettingsFolder() {
  // Only an absolute base counts: a relative one would follow the current directory around.
  const auto absolute = [](const char* text) { return text != nullptr && std::string_view(text).starts_with('/'); };
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); absolute(config)) return std::string(config) + "/terramigraph";
  if (const char* home = std::getenv("HOME"); absolute(home)) return std::string(home) + "/.config/terramigraph";
  return {};
}

}  // namespace platform
