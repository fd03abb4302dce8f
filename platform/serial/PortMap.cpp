#include "platform/serial/PortMap.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <system_error>

namespace platform {

namespace {

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

// One non-blank, non-comment line: an entry, or what is wrong with it.
std::optional<PortFileProblem> ParseEntry(std::string_view line, int number, PortFile& file) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) {
    return PortFileProblem{number, "chybí „=“, řádek má tvar „COM n = zařízení“"};
  }
  const std::string_view port = Trimmed(line.substr(0, equals));
  const std::string_view device = Trimmed(line.substr(equals + 1));
  const auto com = ComNumberOf(port);
  if (!com) {
    return PortFileProblem{number, "„" + std::string(port) + "“ není „COM 1“ až „COM 4“"};
  }
  if (device.empty()) return PortFileProblem{number, "za „=“ chybí zařízení"};
  // A relative path would name another device in every folder the program is started from.
  if (const auto problem = DeviceNameProblem(device)) {
    return PortFileProblem{number, "zařízení „" + std::string(device) + "“ " + *problem};
  }
  for (const PortFileEntry& earlier : file.Entries) {
    if (earlier.Com == *com) {
      return PortFileProblem{number,
                             std::string(port) + " už přiřadil řádek " + std::to_string(earlier.Line)};
    }
  }
  file.Entries.push_back({*com, std::string(device), number});
  return std::nullopt;
}

std::optional<std::string> EnvironmentDevice(int com) {
  const char* value = std::getenv(("TERRGR_COM" + std::to_string(com)).c_str());
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

}  // namespace

std::optional<int> ComNumberOf(std::string_view portText) {
  for (int com = 1; com <= PortCount; ++com) {
    if (portText == PortTextOf(com)) return com;
  }
  return std::nullopt;
}

std::string PortTextOf(int com) { return "COM " + std::to_string(com); }

PortFile ParsePortFile(std::string path, std::string_view text) {
  PortFile file{std::move(path), {}, {}};
  int number = 0;
  for (std::size_t start = 0; start <= text.size();) {
    ++number;
    const std::size_t end = std::min(text.find('\n', start), text.size());
    const std::string_view line = Trimmed(text.substr(start, end - start));
    start = end + 1;
    if (line.empty() || line.front() == '#') continue;
    if (auto problem = ParseEntry(line, number, file)) file.Problems.push_back(std::move(*problem));
  }
  return file;
}

std::optional<PortFile> ReadPortFile(const std::string& path) {
  std::error_code error;
  if (!std::filesystem::exists(path, error)) return std::nullopt;
  auto unreadable = [&](const std::string& reason) {
    return PortFile{path, {}, {{0, "soubor nelze přečíst: " + reason}}};
  };
  if (std::filesystem::is_directory(path, error)) return unreadable("je to složka");
  std::ifstream in(path, std::ios::binary);
  if (!in) return unreadable(std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  return ParsePortFile(path, text.str());
}

std::string ProblemText(const PortFile& file, const PortFileProblem& problem) {
  if (problem.Line == 0) return file.Path + ": " + problem.What;
  return file.Path + ":" + std::to_string(problem.Line) + ": " + problem.What;
}

std::vector<SerialDevice> AutomaticOrder(const std::vector<SerialDevice>& present) {
  std::vector<SerialDevice> usable;
  for (const SerialDevice& device : present) {
    if (!device.Console) usable.push_back(device);
  }
  return usable;
}

PortMapping MapPort(int com, const PortSources& sources) {
  PortMapping mapping{com, std::nullopt, MappingSource::Nothing, 0};
  if (com < 1 || com > PortCount) return mapping;
  if (const auto& device = sources.Environment[static_cast<std::size_t>(com - 1)]) {
    mapping.Device = *device;
    mapping.Source = MappingSource::Environment;
    return mapping;
  }
  if (sources.File) {
    for (const PortFileEntry& entry : sources.File->Entries) {
      if (entry.Com != com) continue;
      mapping.Device = entry.Device;
      mapping.Source = MappingSource::PortFile;
      mapping.FileLine = entry.Line;
      return mapping;
    }
  }
  if (auto device = AutomaticDevice(com, sources.Present)) {
    mapping.Device = std::move(*device);
    mapping.Source = MappingSource::Automatic;
  }
  return mapping;
}

PortSources ReadPortSources(const SystemRoots& roots) {
  PortSources sources;
  for (int com = 1; com <= PortCount; ++com) {
    sources.Environment[static_cast<std::size_t>(com - 1)] = EnvironmentDevice(com);
  }
  sources.PortFilePath = UserPortFilePath();
  if (!sources.PortFilePath.empty()) sources.File = ReadPortFile(sources.PortFilePath);
  sources.Present = FindSerialDevices(roots);
  return sources;
}

}  // namespace platform
