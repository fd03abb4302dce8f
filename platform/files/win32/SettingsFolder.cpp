/*
 * Names this user's settings folder on Windows: a subfolder of the folder that APPDATA names.
 */
#include "platform/files/SettingsFolder.h"

#include <cstdlib>

#include "platform/files/win32/WideText.h"

namespace platform {

std::string UserSettingsFolder() {
  const wchar_t* roaming = _wgetenv(L"APPDATA");
  // An unset or empty APPDATA gives an empty result rather than a relative folder.
  if (roaming == nullptr || *roaming == L'\0') return {};
  return Utf8Text(roaming) + "\\terramigraph";
}

}  // namespace platform
