#pragma once
// Which device each of the port texts "COM 1" to "COM 4" names, resolved afresh at every open (an
// adapter may be plugged in while the program runs). First match wins: the variable TERRGR_COMn, the
// user's port file, then the serial devices present in their automatic order. The rules are the same
// on every system; what is present and where the port file lies come from the system's backend.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/serial/SerialDevices.h"

namespace platform {

inline constexpr int PortCount = 4;

// 1 to 4 for exactly "COM 1" to "COM 4"; nothing for any other text.
[[nodiscard]] std::optional<int> ComNumberOf(std::string_view portText);
[[nodiscard]] std::string PortTextOf(int com);

// One "COM n = device" line of the port file.
struct PortFileEntry {
  int Com = 0;
  std::string Device;
  int Line = 0;
};

// A line the file holds that gives no mapping; line 0 means the file as a whole.
struct PortFileProblem {
  int Line = 0;
  std::string What;
};

struct PortFile {
  std::string Path;
  std::vector<PortFileEntry> Entries;
  std::vector<PortFileProblem> Problems;
};

// Lines "COM 2 = /dev/serial/by-id/usb-..." (also "COM2 = ..."; on Windows "COM 2 = COM7"), '#'
// comments and blank lines; anything else a problem. A UTF-8 byte-order mark at the start is passed
// over.
[[nodiscard]] PortFile ParsePortFile(std::string path, std::string_view text);
// The file at path, or nothing when there is none. Only a regular file of a few kilobytes is read;
// anything else (a folder, a FIFO, a device, a loop of links, a file that cannot be read) is one
// problem of the whole file, which then maps nothing.
[[nodiscard]] std::optional<PortFile> ReadPortFile(const std::string& path);
// "path:line: what", the form every report of a bad line takes, its control characters escaped.
[[nodiscard]] std::string ProblemText(const PortFile& file, const PortFileProblem& problem);
// The text with each control character (a NUL, ESC, CR...) written as \xNN, safe to show on a terminal.
[[nodiscard]] std::string EscapedControls(std::string_view text);

// Everything the mapping looks at, read once per resolution.
struct PortSources {
  std::array<std::optional<std::string>, PortCount> Environment;  // TERRGR_COMn when not empty
  std::string PortFilePath;                                       // where the port file is looked for
  std::optional<PortFile> File;                                   // nothing when there is no file
  std::vector<SerialDevice> Present;                              // in their automatic order
};

// Automatic: the automatic order's device of that number (Windows: the system's port of the same
// number); AutomaticOtherPort: on Windows, a system port no number of its own reaches.
enum class MappingSource { Environment, PortFile, Automatic, AutomaticOtherPort, Nothing };

struct PortMapping {
  int Com = 0;
  std::optional<std::string> Device;  // nothing: this COM number names no device
  MappingSource Source = MappingSource::Nothing;
  int FileLine = 0;  // with MappingSource::PortFile
};

// The serial devices the automatic rule numbers: the present ones that are not a system console.
[[nodiscard]] std::vector<SerialDevice> AutomaticOrder(const std::vector<SerialDevice>& present);
[[nodiscard]] PortMapping MapPort(int com, const PortSources& sources);

// The sources as the system has them now: the environment, the user's port file and discovery.
[[nodiscard]] PortSources ReadPortSources(const SystemRoots& roots = {});

}  // namespace platform
