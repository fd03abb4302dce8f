/*
 * Reads and writes the viewer's settings as "key=value" lines ended by CR LF, and shapes recent
 * paths and window rectangles for display. LoadSettings takes at most SettingsFileRead bytes, cuts
 * them into lines at CR and hands each line to TakeLine, which picks the field by its key prefix
 * and drops values it would not have written. SaveSettings writes the same keys in the order
 * recent, folder, bounds, maximized, and skips any value the reader could not take back whole.
 * FitOnScreen clamps a rectangle into an area, and FirstWindowBounds centres the designed size
 * with it.
 */
#include "viewer/ViewerSettings.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/files/TextFile.h"
#include "platform/text/Utf8.h"

namespace viewer {

namespace {

constexpr int DesignedWidth = 1100;
constexpr int DesignedHeight = 750;
constexpr std::string_view RecentKey = "recent=";
constexpr std::string_view FolderKey = "folder=";
constexpr std::string_view BoundsKey = "bounds=";
constexpr std::string_view MaximizedKey = "maximized=";

// A whole number within the farthest pixel, taken off the front of text with the comma after it.
bool TakeCoordinate(std::string_view& text, int& value) {
  // from_chars takes an optional leading minus but no plus or blank; a number too big for int
  // fails here as well as one beyond ±FarthestScreenPixel.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || value < -FarthestScreenPixel || value > FarthestScreenPixel) return false;
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  // The comma is optional, so a trailing comma after the height is also accepted.
  if (text.starts_with(',')) text.remove_prefix(1);
  return true;
}

std::optional<platform::ScreenRect> BoundsOf(std::string_view text) {
  platform::ScreenRect bounds;
  // Fills Left, Top, Width and Height in that order, e.g. "10,20,800,600" gives {10, 20, 800,
  // 600}.
  for (int* value : {&bounds.Left, &bounds.Top, &bounds.Width, &bounds.Height}) {
    if (!TakeCoordinate(text, *value)) return std::nullopt;
  }
  // Anything left after the four numbers, or a zero or negative size, rejects the whole line, so
  // an earlier Bounds stays.
  if (!text.empty() || bounds.Width <= 0 || bounds.Height <= 0) return std::nullopt;
  return bounds;
}

// The value after the key, when the line has that key and a value the viewer could have written.
std::optional<std::string_view> ValueOf(std::string_view line, std::string_view key) {
  // The subtraction cannot wrap, because the starts_with test runs first.
  if (!line.starts_with(key) || line.size() - key.size() > LongestSettingValue) return std::nullopt;
  return line.substr(key.size());
}

void TakeLine(ViewerSettings& settings, std::string_view line) {
  if (line.starts_with(RecentKey)) {
    const std::optional<std::string_view> recent = ValueOf(line, RecentKey);
    // Lines append in file order, which keeps the newest-first order the writer used; duplicates
    // are not removed here, and lines past RecentFilesKept are ignored.
    if (recent && settings.RecentFiles.size() < RecentFilesKept) settings.RecentFiles.emplace_back(*recent);
  } else if (line.starts_with(FolderKey)) {
    // For folder and bounds a later valid line overrides an earlier one.
    if (const std::optional<std::string_view> folder = ValueOf(line, FolderKey)) settings.LastFolder = *folder;
  } else if (line.starts_with(BoundsKey)) {
    if (const std::optional<platform::ScreenRect> bounds = BoundsOf(line.substr(BoundsKey.size()))) settings.Bounds = bounds;
  } else if (line.starts_with(MaximizedKey)) {
    // Any value other than exactly "1" gives false, and a later line overrides an earlier one.
    settings.Maximized = line.substr(MaximizedKey.size()) == "1";
  }
}

// C0 controls, DEL and the C1 controls.
bool IsControl(char32_t code) { return code < 0x20 || (code >= 0x7F && code <= 0x9F); }

// What the writer keeps: a value the reader takes back whole.
bool Writable(const std::string& value) {
  // A CR would split the line on reading, and a longer value would be skipped by ValueOf.
  return value.size() <= LongestSettingValue && value.find('\r') == std::string::npos;
}

}  // namespace

void ViewerSettings::Remember(const std::vector<std::string>& paths) {
  for (const std::string& path : paths) {
    // Each path is erased, then put first, so the last of paths ends up at the front: [a, b] with
    // {b, c} gives [b, a], then [c, b, a].
    std::erase(RecentFiles, path);
    RecentFiles.insert(RecentFiles.begin(), path);
  }
  if (RecentFiles.size() > RecentFilesKept) RecentFiles.resize(RecentFilesKept);
}

std::string SettingsPath() {
  const std::string folder = platform::UserDataFolder();
  // An empty path makes LoadSettings return defaults and SaveSettings return false.
  if (folder.empty()) return {};
  return platform::Utf8Of(platform::PathOf(folder) / "terramigraph" / "terramigraph-view.txt");
}

ViewerSettings LoadSettings(const std::string& path) {
  ViewerSettings settings;
  if (path.empty()) return settings;
  std::error_code error;
  // The error_code overload reports a missing file instead of throwing; a folder at that path also
  // gives defaults.
  if (!std::filesystem::is_regular_file(platform::PathOf(path), error)) return settings;
  std::string bytes;
  try {
    // One byte more than the limit shows whether the file goes on past it.
    bytes = platform::ReadFirstBytes(path, SettingsFileRead + 1);
  } catch (const platform::IoError&) {
    return settings;
  }
  std::string_view text = bytes;
  // The line the limit cuts is no whole line; the text ends at a byte 26, as text files do.
  if (text.size() > SettingsFileRead) text = text.substr(0, text.substr(0, SettingsFileRead).find_last_of('\r') + 1);
  text = text.substr(0, text.find('\x1a'));
  while (!text.empty()) {
    // The last line may lack a CR; find then gives npos and the line runs to the end.
    const std::size_t end = std::min(text.find('\r'), text.size());
    const std::string_view line = text.substr(0, end);
    text.remove_prefix(std::min(end + 1, text.size()));
    // Only an LF right after the CR is skipped; any other LF stays inside the line.
    if (text.starts_with('\n')) text.remove_prefix(1);
    TakeLine(settings, line);
  }
  return settings;
}

bool SaveSettings(const std::string& path, const ViewerSettings& settings) {
  if (path.empty()) return false;
  std::error_code ignored;
  std::filesystem::create_directories(platform::PathOf(path).parent_path(), ignored);
  try {
    platform::TextFileWriter file = platform::TextFileWriter::Replacing(path);
    // The reader ends a line at CR, so names with an LF survive; a name with a CR is not kept, nor
    // one longer than the reader takes.
    for (const std::string& recent : settings.RecentFiles) {
      if (Writable(recent)) file.Write(std::string(RecentKey) + recent + "\r\n");
    }
    // An empty folder is not written, and loading then leaves LastFolder empty.
    if (!settings.LastFolder.empty() && Writable(settings.LastFolder)) {
      file.Write(std::string(FolderKey) + settings.LastFolder + "\r\n");
    }
    if (settings.Bounds) {
      const platform::ScreenRect& b = *settings.Bounds;
      file.Write(std::string(BoundsKey) + std::to_string(b.Left) + ',' + std::to_string(b.Top) + ',' +
                 std::to_string(b.Width) + ',' + std::to_string(b.Height) + "\r\n");
    }
    file.Write(std::string(MaximizedKey) + (settings.Maximized ? "1" : "0") + "\r\n");
    // Close is inside the try, so an IoError from it also gives false.
    file.Close();
    return true;
  } catch (const platform::IoError&) {
    return false;
  }
}

std::string RecentFileCaption(std::string_view path) {
  std::string caption;
  for (std::size_t at = 0; at < path.size();) {
    const platform::Utf8Char next = platform::DecodeUtf8(path, at);
    // The TAB test comes before IsControl, which would otherwise turn it into U+FFFD; "a&b<TAB>c"
    // gives "a&&b c".
    if (next.Code == '&') {
      caption += "&&";
    } else if (next.Code == '\t') {
      caption += ' ';
    } else if (!next.WellFormed || IsControl(next.Code)) {
      caption += platform::ReplacementUtf8;
    } else {
      // Well-formed characters are copied as their original bytes.
      caption.append(path.substr(at, next.Length));
    }
    at += next.Length;
  }
  return caption;
}

platform::ScreenRect FitOnScreen(platform::ScreenRect wanted, const platform::ScreenRect& area) {
  // The size is clamped first, because the place's upper bound depends on it.
  wanted.Width = std::clamp(wanted.Width, 1, std::max(area.Width, 1));
  wanted.Height = std::clamp(wanted.Height, 1, std::max(area.Height, 1));
  // E.g. area {0, 0, 1920, 1040} and wanted {1800, 100, 400, 300}: Left becomes 1920 - 400 = 1520.
  wanted.Left = std::clamp(wanted.Left, area.Left, area.Left + area.Width - wanted.Width);
  wanted.Top = std::clamp(wanted.Top, area.Top, area.Top + area.Height - wanted.Height);
  return wanted;
}

platform::ScreenRect FirstWindowBounds(const platform::ScreenRect& area) {
  // E.g. area {0, 0, 1280, 720}: size 1100 x 720, placed at (90, 0).
  const int width = std::min(DesignedWidth, area.Width);
  const int height = std::min(DesignedHeight, area.Height);
  return FitOnScreen({area.Left + (area.Width - width) / 2, area.Top + (area.Height - height) / 2, width, height}, area);
}

}  // namespace viewer
