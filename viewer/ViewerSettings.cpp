#include "viewer/ViewerSettings.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "platform/files/TextFile.h"

namespace viewer {

namespace {

constexpr int DesignedWidth = 1100;
constexpr int DesignedHeight = 750;
constexpr std::string_view RecentKey = "recent=";
constexpr std::string_view FolderKey = "folder=";
constexpr std::string_view BoundsKey = "bounds=";
constexpr std::string_view MaximizedKey = "maximized=";

}  // namespace

void ViewerSettings::Remember(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    std::erase(RecentFiles, path);
    RecentFiles.insert(RecentFiles.begin(), path);
  }
  if (RecentFiles.size() > RecentFilesKept) RecentFiles.resize(RecentFilesKept);
}

std::string SettingsPath() {
  const std::string folder = platform::UserDataFolder();
  if (folder.empty()) return {};
  return platform::Utf8Of(platform::PathOf(folder) / "terramigraph" / "terramigraph-view.txt");
}

ViewerSettings LoadSettings(const std::string& path) {
  ViewerSettings settings;
  if (path.empty()) return settings;
  std::error_code error;
  if (!std::filesystem::is_regular_file(platform::PathOf(path), error)) return settings;
  try {
    platform::TextFileReader file(path);
    std::string line;
    while (!file.AtEnd()) {
      file.ReadLine(line);
      const std::string_view text = line;
      if (text.starts_with(RecentKey)) {
        if (settings.RecentFiles.size() < RecentFilesKept) settings.RecentFiles.emplace_back(text.substr(RecentKey.size()));
      } else if (text.starts_with(FolderKey)) {
        settings.LastFolder = text.substr(FolderKey.size());
      } else if (text.starts_with(BoundsKey)) {
        platform::ScreenRect bounds;
        const std::string numbers(text.substr(BoundsKey.size()));
        if (std::sscanf(numbers.c_str(), "%d,%d,%d,%d", &bounds.Left, &bounds.Top, &bounds.Width, &bounds.Height) == 4 &&
            bounds.Width > 0 && bounds.Height > 0) {
          settings.Bounds = bounds;
        }
      } else if (text.starts_with(MaximizedKey)) {
        settings.Maximized = text.substr(MaximizedKey.size()) == "1";
      }
    }
  } catch (const platform::IoError&) {
    return {};
  }
  return settings;
}

bool SaveSettings(const std::string& path, const ViewerSettings& settings) {
  if (path.empty()) return false;
  std::error_code ignored;
  std::filesystem::create_directories(platform::PathOf(path).parent_path(), ignored);
  try {
    platform::TextFileWriter file = platform::TextFileWriter::Replacing(path);
    // The reader ends a line at CR, so names with an LF survive; a name with a CR is not kept.
    for (const std::string& recent : settings.RecentFiles) {
      if (recent.find('\r') == std::string::npos) file.Write(std::string(RecentKey) + recent + "\r\n");
    }
    if (!settings.LastFolder.empty() && settings.LastFolder.find('\r') == std::string::npos) {
      file.Write(std::string(FolderKey) + settings.LastFolder + "\r\n");
    }
    if (settings.Bounds) {
      const platform::ScreenRect& b = *settings.Bounds;
      file.Write(std::string(BoundsKey) + std::to_string(b.Left) + ',' + std::to_string(b.Top) + ',' +
                 std::to_string(b.Width) + ',' + std::to_string(b.Height) + "\r\n");
    }
    file.Write(std::string(MaximizedKey) + (settings.Maximized ? "1" : "0") + "\r\n");
    file.Close();
    return true;
  } catch (const platform::IoError&) {
    return false;
  }
}

platform::ScreenRect FitOnScreen(platform::ScreenRect wanted, const platform::ScreenRect& area) {
  wanted.Width = std::clamp(wanted.Width, 1, std::max(area.Width, 1));
  wanted.Height = std::clamp(wanted.Height, 1, std::max(area.Height, 1));
  wanted.Left = std::clamp(wanted.Left, area.Left, area.Left + area.Width - wanted.Width);
  wanted.Top = std::clamp(wanted.Top, area.Top, area.Top + area.Height - wanted.Height);
  return wanted;
}

platform::ScreenRect FirstWindowBounds(const platform::ScreenRect& area) {
  const int width = std::min(DesignedWidth, area.Width);
  const int height = std::min(DesignedHeight, area.Height);
  return FitOnScreen({area.Left + (area.Width - width) / 2, area.Top + (area.Height - height) / 2, width, height}, area);
}

}  // namespace viewer
