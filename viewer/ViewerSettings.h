#pragma once
// What the viewer remembers between runs: the recent files, the folder of the last choice, and the
// window's place and size. Kept as a small text file in the program's folder of the user's data; a
// file that cannot be read or written leaves the viewer as without one.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ScreenRect.h"

namespace viewer {

inline constexpr std::size_t RecentFilesKept = 8;
// The file is read up to this size, and a line longer than the longest value and its name is
// passed over: room for the longest paths of both systems, and never more memory or time than that.
inline constexpr std::size_t LongestSettingValue = 4096;
inline constexpr std::size_t SettingsFileRead = 64 * 1024;
// A remembered place or size further out than this is no place on any screen.
inline constexpr int FarthestScreenPixel = 1 << 20;

struct ViewerSettings {
  std::vector<std::string> RecentFiles;  // newest first
  std::string LastFolder;
  std::optional<platform::ScreenRect> Bounds;
  bool Maximized = false;

  // Puts the paths at the front of the list, once each, and keeps the newest RecentFilesKept.
  void Remember(const std::vector<std::string>& paths);
};

// <user data folder>/terramigraph/terramigraph-view.txt (empty when the system names no such folder).
[[nodiscard]] std::string SettingsPath();
// What the file holds; lines it does not know, lines too long and what lies beyond
// SettingsFileRead are skipped.
[[nodiscard]] ViewerSettings LoadSettings(const std::string& path);
// Replaces the file whole, creating its folder; false when it could not.
bool SaveSettings(const std::string& path, const ViewerSettings& settings);

// A recent file's name as a menu shows it as written: "&" stays an ampersand (no mnemonic), a TAB
// a blank (no shortcut column), other control characters (C1 too) and bytes that are no UTF-8 U+FFFD.
[[nodiscard]] std::string RecentFileCaption(std::string_view path);

// The window's rectangle moved and, if need be, shrunk so that all of it lies in the screen's
// available area.
[[nodiscard]] platform::ScreenRect FitOnScreen(platform::ScreenRect wanted, const platform::ScreenRect& area);
// The first window's place: the designed size fitted to the area and centred in it.
[[nodiscard]] platform::ScreenRect FirstWindowBounds(const platform::ScreenRect& area);

}  // namespace viewer
