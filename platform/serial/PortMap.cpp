#include "platform/serial/PortMap.h"

#include "platform/serial/ComPorts.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/files/TextFile.h"

namespace platform {

namespace {

// A port file holds four lines; anything this long is no port file, and is not read on.
constexpr std::size_t PortFileLimit = 16 * 1024;

// Notepad starts a UTF-8 file with a byte-order mark; it is no part of the first line.
constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

std::string_view Trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

bool IsControl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; }

bool HasControlCharacter(std::string_view text) { return std::any_of(text.begin(), text.end(), IsControl); }

// What stands at a name that is no regular file, in words; nothing for a regular file.
std::optional<std::string> KindText(std::filesystem::file_type type) {
  using std::filesystem::file_type;
  switch (type) {
    case file_type::regular: return std::nullopt;
    case file_type::directory: return "je to složka";
    case file_type::fifo: return "je to roura (FIFO)";
    case file_type::character:
    case file_type::block: return "je to zařízení";
    case file_type::socket: return "je to soket";
    default: break;
  }
  return "není to obyčejný soubor";
}

// The text of the port file, or what is wrong with the file as a whole. Only a regular file of at
// most PortFileLimit bytes is read: the open never waits (a FIFO) and the read never runs on (a device).
struct PortFileRead {
  std::string Text;
  std::optional<std::string> Problem;
};

PortFileRead ReadPortFileText(const std::string& path) {
  const auto refused = [](std::string what) { return PortFileRead{{}, "soubor nelze přečíst: " + std::move(what)}; };
  try {
    SystemFile file(path, SystemFile::Access::Read);
    // Looked at on the open file, so that what is read is what was looked at.
    if (!file.IsRegularFile()) {
      std::error_code ignored;
      return refused(KindText(std::filesystem::status(PathOf(path), ignored).type())
                         .value_or("není to obyčejný soubor"));
    }
    std::string text(PortFileLimit + 1, '\0');
    std::size_t filled = 0;
    while (filled < text.size()) {
      const std::size_t n = file.Read(text.data() + filled, text.size() - filled);
      if (n == 0) break;
      filled += n;
    }
    if (filled > PortFileLimit) return refused("je delší než " + std::to_string(PortFileLimit / 1024) + " KiB");
    text.resize(filled);
    return {std::move(text), std::nullopt};
  } catch (const IoError& error) {
    return refused(error.Code() == IoError::FromErrno(EISDIR).Code() ? "je to složka"
                                                                     : std::string("(") + error.what() + ")");
  }
}

// One non-blank, non-comment line: an entry, or what is wrong with it.
std::optional<PortFileProblem> ParseEntry(std::string_view line, int number, PortFile& file) {
  const auto equals = line.find('=');
  if (equals == std::string_view::npos) {
    return PortFileProblem{number, "chybí „=“, řádek má tvar „COM n = zařízení“"};
  }
  const std::string_view port = Trimmed(line.substr(0, equals));
  const std::string_view device = Trimmed(line.substr(equals + 1));
  const auto com = PortFileComNumber(port);
  if (!com || *com > PortCount) {
    return PortFileProblem{number, "„" + std::string(port) + "“ není „COM 1“ až „COM 4“"};
  }
  if (device.empty()) return PortFileProblem{number, "za „=“ chybí zařízení"};
  if (HasControlCharacter(device)) {
    return PortFileProblem{number, "zařízení „" + std::string(device) + "“ obsahuje řídicí znak"};
  }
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
  file.Entries.push_back({*com, DeviceName(device), number});
  return std::nullopt;
}

std::optional<std::string> EnvironmentDevice(int com) {
  const char* value = std::getenv(("TERRGR_COM" + std::to_string(com)).c_str());
  if (value == nullptr || *value == '\0') return std::nullopt;
  return std::string(value);
}

// What the environment or the port file maps the number to, the first of them that does.
std::optional<PortMapping> NamedMapping(int com, const PortSources& sources) {
  if (const auto& device = sources.Environment[static_cast<std::size_t>(com - 1)]) {
    return PortMapping{com, *device, MappingSource::Environment, 0};
  }
  if (sources.File) {
    for (const PortFileEntry& entry : sources.File->Entries) {
      if (entry.Com == com) return PortMapping{com, entry.Device, MappingSource::PortFile, entry.Line};
    }
  }
  return std::nullopt;
}

AutomaticScope LeftToAutomatic(const PortSources& sources) {
  AutomaticScope scope;
  for (int com = 1; com <= PortCount; ++com) {
    if (const auto named = NamedMapping(com, sources)) {
      scope.NamedDevices.push_back(*named->Device);
    } else {
      scope.FreeNumbers.push_back(com);
    }
  }
  return scope;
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
  if (text.starts_with(ByteOrderMark)) text.remove_prefix(ByteOrderMark.size());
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
  (void)std::filesystem::status(PathOf(path), error);
  if (error == std::errc::too_many_symbolic_link_levels) {
    return PortFile{path, {}, {{0, "soubor nelze přečíst: jeho odkazy vedou ve smyčce"}}};
  }
  if (error) return std::nullopt;
  PortFileRead read = ReadPortFileText(path);
  if (read.Problem) return PortFile{path, {}, {{0, std::move(*read.Problem)}}};
  return ParsePortFile(path, read.Text);
}

std::string ProblemText(const PortFile& file, const PortFileProblem& problem) {
  const std::string where = problem.Line == 0 ? file.Path : file.Path + ":" + std::to_string(problem.Line);
  return EscapedControls(where + ": " + problem.What);
}

std::string EscapedControls(std::string_view text) {
  static constexpr char Hex[] = "0123456789abcdef";
  std::string shown;
  for (const char c : text) {
    if (!IsControl(c)) {
      shown += c;
      continue;
    }
    const auto byte = static_cast<unsigned char>(c);
    shown += "\\x";
    shown += Hex[byte >> 4];
    shown += Hex[byte & 0xF];
  }
  return shown;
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
  if (auto named = NamedMapping(com, sources)) return *named;
  if (auto automatic = AutomaticDevice(com, LeftToAutomatic(sources), sources.Present)) {
    mapping.Device = std::move(automatic->Device);
    mapping.Source = automatic->OtherNumber ? MappingSource::AutomaticOtherPort : MappingSource::Automatic;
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
