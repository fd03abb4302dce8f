// Serial devices as /dev, /sys and /proc show them. Nothing here opens a device except CheckOpen,
// which never opens a console named as such and judges what it opened on the descriptor.

#include "platform/serial/SerialDevices.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "platform/serial/PortMap.h"
#include "platform/serial/posix/OpenedDevice.h"

namespace platform {

namespace fs = std::filesystem;

namespace {

// The first line of a small sysfs or procfs file, without its line end.
std::optional<std::string> ReadLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  if (!in || !std::getline(in, line)) return std::nullopt;
  while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) line.pop_back();
  return line;
}

// The path with every link followed, or as written when it leads nowhere.
fs::path Resolved(const fs::path& path) {
  std::error_code error;
  fs::path resolved = fs::canonical(path, error);
  return error ? path.lexically_normal() : resolved;
}

bool Exists(const fs::path& path) {
  std::error_code error;
  return fs::exists(path, error);
}

bool LinkExists(const fs::path& path) {
  std::error_code error;
  return fs::is_symlink(fs::symlink_status(path, error)) || Exists(path);
}

std::vector<std::string> SortedNames(const fs::path& folder) {
  std::vector<std::string> names;
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// ttyS2 before ttyS10: runs of digits compare by their value.
bool NaturalLess(const std::string& a, const std::string& b) {
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < a.size() && j < b.size()) {
    if (IsDigit(a[i]) && IsDigit(b[j])) {
      std::size_t ei = i;
      std::size_t ej = j;
      while (ei < a.size() && IsDigit(a[ei])) ++ei;
      while (ej < b.size() && IsDigit(b[ej])) ++ej;
      const std::string da = a.substr(i, ei - i);
      const std::string db = b.substr(j, ej - j);
      if (da.size() != db.size()) return da.size() < db.size();
      if (da != db) return da < db;
      i = ei;
      j = ej;
    } else {
      if (a[i] != b[j]) return a[i] < b[j];
      ++i;
      ++j;
    }
  }
  return a.size() - i < b.size() - j;
}

bool IsVirtualTerminalName(const std::string& name) {
  return name.size() > 3 && name.starts_with("tty") && std::all_of(name.begin() + 3, name.end(), IsDigit);
}

// The kernel's consoles by name: those it writes its messages to, and the terminal aliases.
std::set<std::string> ConsoleNames(const SystemRoots& roots) {
  std::set<std::string> names = {"console", "tty"};
  if (const auto active = ReadLine(roots.Sys / "class/tty/console/active")) {
    std::size_t start = 0;
    while (start < active->size()) {
      const std::size_t end = std::min(active->find(' ', start), active->size());
      if (end > start) names.insert(active->substr(start, end - start));
      start = end + 1;
    }
  }
  return names;
}

bool IsConsoleName(const std::string& name, const std::set<std::string>& consoles) {
  return consoles.count(name) != 0 || IsVirtualTerminalName(name);
}

// A device number that is a console's: /dev/tty, /dev/console and the virtual terminals have fixed
// numbers, the kernel's consoles those their sysfs entries give.
bool IsConsoleNumber(dev_t device, const std::set<std::string>& consoles, const SystemRoots& roots) {
  const unsigned major = ::major(device);
  const unsigned minor = ::minor(device);
  if ((major == 5 && minor <= 1) || (major == 4 && minor < 64)) return true;
  const std::string number = std::to_string(major) + ":" + std::to_string(minor);
  return std::any_of(consoles.begin(), consoles.end(), [&](const std::string& name) {
    return ReadLine(roots.Sys / "class/tty" / name / "dev") == number;
  });
}

// A device node elsewhere that is a console under another name: same device number.
bool HasConsoleNumber(const fs::path& path, const std::set<std::string>& consoles, const SystemRoots& roots) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0 || !S_ISCHR(info.st_mode)) return false;
  return IsConsoleNumber(info.st_rdev, consoles, roots);
}

// The controlling terminal's device number from /proc/self/stat (field 7), 0 when there is none.
dev_t ControllingTerminal(const SystemRoots& roots) {
  const auto line = ReadLine(roots.Proc / "self/stat");
  if (!line) return 0;
  // The program's name in field 2 may hold blanks and parentheses: fields are counted after its end.
  const auto nameEnd = line->rfind(')');
  if (nameEnd == std::string::npos) return 0;
  std::istringstream fields(line->substr(nameEnd + 1));
  std::string state;
  long long parent = 0;
  long long group = 0;
  long long session = 0;
  long long terminal = 0;
  if (!(fields >> state >> parent >> group >> session >> terminal) || terminal <= 0) return 0;
  const auto number = static_cast<unsigned long long>(terminal);
  return makedev(static_cast<unsigned>((number >> 8) & 0xFFF),
                 static_cast<unsigned>((number & 0xFF) | ((number >> 12) & 0xFFF00)));
}

// The terminal the program runs in: its controlling terminal or the terminal of a standard stream
// (a stream on /dev/null is on no terminal).
bool IsOwnTerminal(dev_t device, const SystemRoots& roots) {
  if (device == ControllingTerminal(roots)) return true;
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    struct stat info {};
    if (isatty(stream) == 1 && fstat(stream, &info) == 0 && info.st_rdev == device) return true;
  }
  return false;
}

// A character device that is no terminal, as far as sysfs tells (pseudo-terminals have no entry).
bool IsOtherCharDevice(dev_t device, const SystemRoots& roots) {
  std::error_code error;
  const fs::path subsystem = fs::read_symlink(roots.Sys / "dev/char" /
                                                  (std::to_string(::major(device)) + ":" + std::to_string(::minor(device))) /
                                                  "subsystem",
                                              error);
  return !error && subsystem.filename() != "tty";
}

// The pseudo-terminal multiplexer (/dev/ptmx, /dev/pts/ptmx, by whatever link) answers every open
// with the master side of a new pseudo-terminal, as the old BSD masters (major 2) did: a terminal to
// isatty, but the line of no device.
bool IsPseudoTerminalMaster(dev_t device) {
  return (::major(device) == 5 && ::minor(device) == 2) || ::major(device) == 2;
}

NodeKind KindOf(const struct stat& info, const SystemRoots& roots) {
  if (S_ISREG(info.st_mode)) return NodeKind::RegularFile;
  if (S_ISDIR(info.st_mode)) return NodeKind::Folder;
  if (S_ISFIFO(info.st_mode)) return NodeKind::Fifo;
  if (S_ISSOCK(info.st_mode)) return NodeKind::Socket;
  if (S_ISCHR(info.st_mode) && !IsOtherCharDevice(info.st_rdev, roots) && !IsPseudoTerminalMaster(info.st_rdev))
    return NodeKind::Terminal;
  return NodeKind::OtherDevice;
}

// What stands at the path, by name: for listing and messages only, never for a decision to open.
NodeKind KindAt(const std::string& path, const SystemRoots& roots) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return errno == ELOOP ? NodeKind::LinkLoop : NodeKind::Missing;
  return KindOf(info, roots);
}

// According to sysfs a UART is behind the device: a device entry, and a port type other than 0
// (the placeholders the serial driver creates for ports that may not exist have type 0).
bool HasHardware(const std::string& name, const SystemRoots& roots) {
  const fs::path tty = roots.Sys / "class/tty" / name;
  if (!LinkExists(tty / "device")) return false;
  const auto type = ReadLine(tty / "type");
  return !type || *type != "0";
}

bool IsAdapterName(const std::string& name) {
  return name.starts_with("ttyUSB") || name.starts_with("ttyACM");
}

std::optional<UsbFacts> FindUsbFacts(const std::string& kernelName, const SystemRoots& roots) {
  std::error_code error;
  fs::path dir = fs::canonical(roots.Sys / "class/tty" / kernelName / "device", error);
  if (error) return std::nullopt;
  const fs::path sysRoot = Resolved(roots.Sys);
  // The USB device sits a few levels above the interface the tty hangs on.
  for (int level = 0; level < 8 && dir.has_parent_path() && dir != sysRoot;
       ++level, dir = dir.parent_path()) {
    const auto vendor = ReadLine(dir / "idVendor");
    if (!vendor) continue;
    return UsbFacts{*vendor, ReadLine(dir / "idProduct").value_or(""),
                    ReadLine(dir / "manufacturer").value_or(""), ReadLine(dir / "product").value_or(""),
                    ReadLine(dir / "serial").value_or("")};
  }
  return std::nullopt;
}

std::optional<DeviceAccess> FindAccess(const struct stat& info) {
  DeviceAccess access;
  const passwd* owner = getpwuid(info.st_uid);
  access.Owner = owner != nullptr ? owner->pw_name : std::to_string(info.st_uid);
  const group* g = getgrgid(info.st_gid);
  access.Group = g != nullptr ? g->gr_name : std::to_string(info.st_gid);
  access.OwnerMayReadWrite = (info.st_mode & (S_IRUSR | S_IWUSR)) == (S_IRUSR | S_IWUSR);
  access.GroupMayReadWrite = (info.st_mode & (S_IRGRP | S_IWGRP)) == (S_IRGRP | S_IWGRP);
  access.OthersMayReadWrite = (info.st_mode & (S_IROTH | S_IWOTH)) == (S_IROTH | S_IWOTH);
  return access;
}

bool IsNumber(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), IsDigit);
}

}  // namespace

bool IsSystemConsole(const std::string& devicePath, const SystemRoots& roots) {
  const std::set<std::string> consoles = ConsoleNames(roots);
  const fs::path resolved = Resolved(devicePath);
  if (resolved.parent_path() == Resolved(roots.Dev) &&
      IsConsoleName(resolved.filename().string(), consoles)) {
    return true;
  }
  return HasConsoleNumber(resolved, consoles, roots);
}

std::vector<SerialDevice> FindSerialDevices(const SystemRoots& roots) {
  std::vector<SerialDevice> byId;
  std::set<std::string> reached;
  const fs::path idFolder = roots.Dev / "serial/by-id";
  for (const std::string& name : SortedNames(idFolder)) {
    const fs::path link = idFolder / name;
    std::error_code error;
    const fs::path target = fs::canonical(link, error);
    if (error || !reached.insert(target.string()).second) continue;  // a link to nothing, or a second name
    byId.push_back({link.string(), target.filename().string(), true, IsSystemConsole(link.string(), roots)});
  }

  std::vector<SerialDevice> adapters;
  std::vector<SerialDevice> uarts;
  for (const std::string& name : SortedNames(roots.Sys / "class/tty")) {
    const fs::path device = roots.Dev / name;
    if (reached.count(Resolved(device).string()) != 0 || !Exists(device) || !HasHardware(name, roots))
      continue;
    const SerialDevice found{device.string(), name, IsAdapterName(name),
                             IsSystemConsole(device.string(), roots)};
    (found.Adapter ? adapters : uarts).push_back(found);
  }
  auto byName = [](const SerialDevice& a, const SerialDevice& b) {
    return NaturalLess(a.KernelName, b.KernelName);
  };
  std::sort(adapters.begin(), adapters.end(), byName);
  std::sort(uarts.begin(), uarts.end(), byName);

  std::vector<SerialDevice> all = std::move(byId);
  all.insert(all.end(), adapters.begin(), adapters.end());
  all.insert(all.end(), uarts.begin(), uarts.end());
  return all;
}

std::vector<DeviceHolder> FindHolders(const std::string& devicePath, const SystemRoots& roots) {
  const std::string target = Resolved(devicePath).string();
  std::vector<DeviceHolder> holders;
  for (const std::string& pid : SortedNames(roots.Proc)) {
    if (!IsNumber(pid)) continue;
    // Another user's descriptors are hidden from us: those processes are skipped.
    for (const std::string& fd : SortedNames(roots.Proc / pid / "fd")) {
      std::error_code error;
      const fs::path opened = fs::read_symlink(roots.Proc / pid / "fd" / fd, error);
      if (error || opened.string() != target) continue;
      holders.push_back({std::atoi(pid.c_str()), ReadLine(roots.Proc / pid / "comm").value_or("")});
      break;
    }
  }
  std::sort(holders.begin(), holders.end(),
            [](const DeviceHolder& a, const DeviceHolder& b) { return a.Pid < b.Pid; });
  return holders;
}

DeviceFacts InspectDevice(const std::string& devicePath, const SystemRoots& roots) {
  DeviceFacts facts;
  facts.Exists = Exists(devicePath);
  facts.Kind = KindAt(devicePath, roots);
  facts.Console = IsSystemConsole(devicePath, roots);
  if (!facts.Exists) return facts;
  facts.KernelName = Resolved(devicePath).filename().string();
  facts.MayOpen = access(devicePath.c_str(), R_OK | W_OK) == 0;
  if (struct stat info {}; stat(devicePath.c_str(), &info) == 0) facts.Access = FindAccess(info);
  facts.Usb = FindUsbFacts(facts.KernelName, roots);
  facts.Holders = FindHolders(devicePath, roots);
  return facts;
}

bool SameDevice(const std::string& a, const std::string& b) { return Resolved(a) == Resolved(b); }

std::string UserPortFilePath() {
  std::string config;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/') {
    config = xdg;
  } else if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    config = std::string(home) + "/.config";
  } else if (const passwd* user = getpwuid(getuid()); user != nullptr && user->pw_dir != nullptr) {
    config = std::string(user->pw_dir) + "/.config";
  } else {
    return {};
  }
  return config + "/terramigraph/ports.conf";
}

int OpenDeviceDescriptor(const std::string& path) {
  return open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
}

OpenedAs JudgeOpened(int fd, const SystemRoots& roots) {
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode) || IsPseudoTerminalMaster(info.st_rdev))
    return OpenedAs::NotTerminal;
  if (IsConsoleNumber(info.st_rdev, ConsoleNames(roots), roots)) return OpenedAs::Console;
  if (IsOwnTerminal(info.st_rdev, roots)) return OpenedAs::OwnTerminal;
  // isatty reads the terminal's settings and changes nothing.
  return isatty(fd) == 1 ? OpenedAs::Serial : OpenedAs::NotTerminal;
}

OpenCheck CheckOpen(const std::string& devicePath, const SystemRoots& roots) {
  OpenCheck check;
  check.Facts = InspectDevice(devicePath, roots);
  // A console named as such is not even opened.
  if (check.Facts.Console) {
    check.Problem = OpenProblem::Console;
    return check;
  }
  const int fd = OpenDeviceDescriptor(devicePath);
  if (fd < 0) {
    check.Error = errno;
    switch (check.Error) {
      case ENOENT:
      case ENODEV:
        check.Problem = OpenProblem::Missing;
        break;
      case ENXIO:
        // Also what opening a socket gives.
        check.Problem = check.Facts.Kind == NodeKind::Socket ? OpenProblem::NotSerial : OpenProblem::Missing;
        break;
      case ELOOP:
        check.Problem = OpenProblem::LinkLoop;
        break;
      case EISDIR:
        check.Problem = OpenProblem::NotSerial;
        break;
      case EACCES:
      case EPERM:
        check.Problem = OpenProblem::NoPermission;
        break;
      case EBUSY:
        check.Problem = OpenProblem::Held;
        break;
      default:
        check.Problem = OpenProblem::Other;
        break;
    }
    return check;
  }
  // From here on the facts are those of the opened device, whatever its name leads to now.
  struct stat info {};
  if (fstat(fd, &info) == 0) {
    check.Facts.Exists = true;
    check.Facts.Kind = KindOf(info, roots);
    check.Facts.MayOpen = true;
    check.Facts.Access = FindAccess(info);
  }
  switch (JudgeOpened(fd, roots)) {
    case OpenedAs::Console:
      check.Facts.Console = true;
      check.Problem = OpenProblem::Console;
      break;
    case OpenedAs::OwnTerminal:
      check.Problem = OpenProblem::OwnTerminal;
      break;
    case OpenedAs::NotTerminal:
      if (check.Facts.Kind == NodeKind::Terminal) check.Facts.Kind = NodeKind::OtherDevice;
      check.Problem = OpenProblem::NotSerial;
      break;
    case OpenedAs::Serial:
      check.Problem = flock(fd, LOCK_EX | LOCK_NB) != 0 ? OpenProblem::Held : OpenProblem::NotConfigurable;
      break;
  }
  close(fd);
  return check;
}

// The numbering counts from the first device, whatever the earlier rules named: a port file line for
// COM 1 leaves COM 2 where it was.
std::optional<AutomaticChoice> AutomaticDevice(int com, const AutomaticScope&,
                                               const std::vector<SerialDevice>& present) {
  const std::vector<SerialDevice> usable = AutomaticOrder(present);
  if (com < 1 || static_cast<std::size_t>(com) > usable.size()) return std::nullopt;
  return AutomaticChoice{usable[static_cast<std::size_t>(com - 1)].Path, false};
}

std::string DeviceName(std::string_view written) { return std::string(written); }

std::string DeviceNameExample() { return "/dev/…"; }

std::string DeviceLabel(const std::string& device) { return device; }

std::optional<std::string> DeviceNameProblem(std::string_view device) {
  if (device.starts_with('/')) return std::nullopt;
  return "není úplná cesta začínající „/“";
}

std::string OpenErrorText(int error) {
  std::string reason;
  switch (error) {
    case EIO: reason = "zařízení hlásí chybu vstupu a výstupu"; break;
    case ENOTDIR: reason = "část cesty není složka"; break;
    case ENAMETOOLONG: reason = "cesta je příliš dlouhá"; break;
    case EROFS: reason = "zařízení je jen pro čtení"; break;
    case EMFILE:
    case ENFILE: reason = "je otevřeno příliš mnoho souborů"; break;
    case ENOMEM: reason = "nedostatek paměti"; break;
    case EINTR: reason = "otevírání přerušil signál"; break;
    default: reason = "systém otevření odmítl"; break;
  }
  return reason + " (" + std::strerror(error) + ")";
}

}  // namespace platform
