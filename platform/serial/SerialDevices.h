#pragma once
// What the system says of its serial devices, found and described without opening any of them: the
// devices present, whether a device is a system console, who holds it, who may open it, and what
// hardware is behind it. The POSIX backend reads /dev, /sys and /proc; the roots are parameters so
// that tests can build their own trees.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Where the system's device, kernel and process trees are.
struct SystemRoots {
  std::filesystem::path Dev = "/dev";
  std::filesystem::path Sys = "/sys";
  std::filesystem::path Proc = "/proc";
};

struct SerialDevice {
  std::string Path;        // the name a COM number maps to: an adapter's stable by-id link, else the device
  std::string KernelName;  // the device itself, e.g. ttyUSB0
  bool Adapter = false;    // a USB or ACM adapter; otherwise a UART on the board
  bool Console = false;    // a system console: present, but never opened
};

// The serial devices present, adapters first (by their by-id names, then by kernel name), then the
// board's UARTs that have hardware behind them, in natural order (ttyS2 before ttyS10).
[[nodiscard]] std::vector<SerialDevice> FindSerialDevices(const SystemRoots& roots = {});

// The kernel console, /dev/console, /dev/tty and the virtual terminals, by whatever path named.
[[nodiscard]] bool IsSystemConsole(const std::string& devicePath, const SystemRoots& roots = {});

// A process that has the device open.
struct DeviceHolder {
  int Pid = 0;
  std::string Program;
};

// Who may read and write the device according to its owner, group and mode.
struct DeviceAccess {
  std::string Owner;
  std::string Group;
  bool OwnerMayReadWrite = false;
  bool GroupMayReadWrite = false;
  bool OthersMayReadWrite = false;
};

// The hardware behind an adapter, as far as the system names it.
struct UsbFacts {
  std::string VendorId;
  std::string ProductId;
  std::string Manufacturer;
  std::string Product;
  std::string Serial;
};

// What stands at a device path. A terminal may be a serial device; nothing else is.
enum class NodeKind { Missing, LinkLoop, Terminal, RegularFile, Folder, Fifo, Socket, OtherDevice };

struct DeviceFacts {
  bool Exists = false;
  NodeKind Kind = NodeKind::Missing;
  bool Console = false;
  bool MayOpen = false;  // this user may read and write it
  std::string KernelName;
  std::optional<DeviceAccess> Access;
  std::optional<UsbFacts> Usb;
  std::vector<DeviceHolder> Holders;  // as far as this user may see them
};

// Everything above for one device, without opening it.
[[nodiscard]] DeviceFacts InspectDevice(const std::string& devicePath, const SystemRoots& roots = {});
[[nodiscard]] std::vector<DeviceHolder> FindHolders(const std::string& devicePath,
                                                    const SystemRoots& roots = {});

// The same device reached by two names (a by-id link and the device itself).
[[nodiscard]] bool SameDevice(const std::string& a, const std::string& b);

// Where the user's port file lies: $XDG_CONFIG_HOME/terramigraph/ports.conf, by default under
// ~/.config; %APPDATA%\terramigraph\ports.conf on Windows.
[[nodiscard]] std::string UserPortFilePath();

// What the environment and the port file leave to the automatic rule: the COM numbers they map to
// nothing, ascending, and the devices they name.
struct AutomaticScope {
  std::vector<int> FreeNumbers;
  std::vector<std::string> NamedDevices;
};

struct AutomaticChoice {
  std::string Device;
  bool OtherNumber = false;  // Windows: a system port of another number than the port text's
};

// The device the automatic rule gives a COM number: the com-th of the usable devices present here;
// on Windows the system's own COMn, else the system's ports that no number of their own or earlier
// rule reaches, in their number order, to the free numbers in order. Nothing when there is none.
[[nodiscard]] std::optional<AutomaticChoice> AutomaticDevice(int com, const AutomaticScope& scope,
                                                             const std::vector<SerialDevice>& present);
// The device a port file line or --device names, as the system opens it: on Windows "\\.\COM7" for
// "COM7" in any letter case; the name as written otherwise.
[[nodiscard]] std::string DeviceName(std::string_view written);
// A device name as the port file and the advice show it: "/dev/…", or "COM…" on Windows.
[[nodiscard]] std::string DeviceNameExample();
// A device as the user knows it: on Windows "COM7 - USB Serial Port" (the port and the system's
// name for the adapter), the name itself elsewhere.
[[nodiscard]] std::string DeviceLabel(const std::string& device);
// What is wrong with a device name from the port file that would name another device in another
// folder (a relative path): "není úplná cesta začínající „/“"; nothing for a full name.
[[nodiscard]] std::optional<std::string> DeviceNameProblem(std::string_view device);
// Why an open failed, for an error number without a reason of its own: a Czech reason with the
// system's own words in parentheses.
[[nodiscard]] std::string OpenErrorText(int error);

// What a failed open found when the device was tried again: the link's own handle is closed by then.
// OwnTerminal: the terminal the program runs in (its controlling terminal, or that of its standard
// input, output or error), which the link must not switch to 1200 Bd raw either.
enum class OpenProblem { Missing, LinkLoop, Console, OwnTerminal, NoPermission, Held, NotSerial, NotConfigurable, Other };

struct OpenCheck {
  OpenProblem Problem = OpenProblem::Other;
  int Error = 0;  // the system's error number with OpenProblem::Other
  DeviceFacts Facts;
};

// Opens the device once more, without waiting and without configuring it, and says what stands in
// the way. Every check is made on the opened descriptor, so a name swapped meanwhile changes
// nothing; a console or the program's own terminal is closed again untouched.
[[nodiscard]] OpenCheck CheckOpen(const std::string& devicePath, const SystemRoots& roots = {});

}  // namespace platform
