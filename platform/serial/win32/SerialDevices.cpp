// Serial ports as Windows lists them: the registry's SERIALCOMM key names every COM port the serial
// drivers made, each checked against the system's device names (Wine leaves ports it switched off in
// that key), and the device set of the Ports class gives an adapter's friendly name, maker and USB
// identifiers. Nothing here opens a port except CheckOpen. The serial driver itself keeps a port to
// one opener and has no consoles to protect, so there are no holders or consoles to look for.

#include "platform/serial/SerialDevices.h"

#include <windows.h>
#include <setupapi.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/files/win32/WideText.h"
#include "platform/serial/ComPorts.h"
#include "platform/serial/win32/PortGuard.h"

namespace platform {

namespace {

constexpr std::string_view DevicePrefix = "\\\\.\\";

// A registry key that closes itself.
class RegistryKey {
public:
  RegistryKey(HKEY parent, const std::wstring& path) {
    if (RegOpenKeyExW(parent, path.c_str(), 0, KEY_READ, &key_) != ERROR_SUCCESS) key_ = nullptr;
  }
  ~RegistryKey() {
    if (key_ != nullptr) RegCloseKey(key_);
  }
  RegistryKey(const RegistryKey&) = delete;
  RegistryKey& operator=(const RegistryKey&) = delete;

  [[nodiscard]] bool IsOpen() const { return key_ != nullptr; }

  // A text value; a list of texts gives its first one.
  [[nodiscard]] std::wstring Text(const wchar_t* name) const {
    if (key_ == nullptr) return {};
    DWORD type = 0;
    DWORD size = 0;
    if (RegQueryValueExW(key_, name, nullptr, &type, nullptr, &size) != ERROR_SUCCESS ||
        (type != REG_SZ && type != REG_MULTI_SZ)) {
      return {};
    }
    std::wstring value(size / sizeof(wchar_t) + 1, L'\0');
    if (RegQueryValueExW(key_, name, nullptr, nullptr, reinterpret_cast<BYTE*>(value.data()), &size) !=
        ERROR_SUCCESS) {
      return {};
    }
    value.resize(std::wcslen(value.c_str()));
    return value;
  }

  struct NamedText {
    std::wstring Name;
    std::wstring Text;
  };

  // Every value that is one text, with its name. The buffers take the key's own longest name and
  // value, so no length hides a value, and a value that is no text, or that grew since, is skipped
  // without ending the list.
  [[nodiscard]] std::vector<NamedText> TextValues() const {
    std::vector<NamedText> values;
    DWORD count = 0;
    DWORD longestName = 0;
    DWORD longestData = 0;
    if (key_ == nullptr || RegQueryInfoKeyW(key_, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, &count,
                                            &longestName, &longestData, nullptr, nullptr) != ERROR_SUCCESS) {
      return values;
    }
    std::vector<wchar_t> name(longestName + 1);
    std::vector<wchar_t> data(longestData / sizeof(wchar_t) + 1);
    for (DWORD i = 0; i < count; ++i) {
      DWORD nameLength = static_cast<DWORD>(name.size());
      DWORD dataSize = static_cast<DWORD>(data.size() * sizeof(wchar_t));
      DWORD type = 0;
      const LSTATUS status = RegEnumValueW(key_, i, name.data(), &nameLength, nullptr, &type,
                                           reinterpret_cast<BYTE*>(data.data()), &dataSize);
      if (status == ERROR_NO_MORE_ITEMS) break;
      if (status != ERROR_SUCCESS || type != REG_SZ) continue;
      // A stored text need not end with its terminator.
      const std::size_t length = wcsnlen(data.data(), dataSize / sizeof(wchar_t));
      values.push_back({std::wstring(name.data(), nameLength), std::wstring(data.data(), length)});
    }
    return values;
  }

private:
  HKEY key_ = nullptr;
};

// "COM3" for "\\.\COM3", "COM3" or "com3"; the name as it is for anything else.
std::string PortName(const std::string& device) {
  std::string name = device.starts_with(DevicePrefix) ? device.substr(DevicePrefix.size()) : device;
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); });
  return name;
}

bool RunningUnderWine() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  return ntdll != nullptr && GetProcAddress(ntdll, "wine_get_version") != nullptr;
}

// The system knows the name "COM7" as a device now. Wine keeps the ports its configuration switched
// off as devices with nothing behind them: there a look at the file behind the device, which opens
// nothing, tells them apart (a terminal is no file it describes; a missing one is no device).
bool HasDeviceName(const std::string& port) {
  wchar_t target[512];
  if (QueryDosDeviceW(WideText(port).c_str(), target, 512) == 0) return false;
  if (!RunningUnderWine()) return true;
  if (GetFileAttributesW(WideText(std::string(DevicePrefix) + port).c_str()) != INVALID_FILE_ATTRIBUTES) return true;
  const DWORD error = GetLastError();
  return error != ERROR_BAD_DEV_TYPE && error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
}

// A name the serial drivers registered ("COM7", "CNCA0"), whatever its number.
bool RegisteredBySerialDriver(const std::string& port) {
  const RegistryKey key(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM");
  const auto values = key.TextValues();
  return std::any_of(values.begin(), values.end(),
                     [&](const RegistryKey::NamedText& value) { return PortName(Utf8Text(value.Text)) == port; });
}

// What stands at a name that is no port's (a drive, a folder, a file), by its attributes alone.
NodeKind KindOfPath(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(WideText(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? NodeKind::Missing : NodeKind::OtherDevice;
  }
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 ? NodeKind::Folder : NodeKind::RegularFile;
}

// The ports the serial drivers registered, by COM number, once each.
std::vector<SerialDevice> RegisteredPorts() {
  std::vector<SerialDevice> ports;
  const RegistryKey key(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM");
  for (const RegistryKey::NamedText& value : key.TextValues()) {
    const std::string port = PortName(Utf8Text(value.Text));
    if (!SystemComNumber(port) || !HasDeviceName(port)) continue;
    const std::string driver = Utf8Text(value.Name);
    // The board's own UARTs register as \Device\Serial<n>; adapters under their driver's name.
    ports.push_back({std::string(DevicePrefix) + port, port, !driver.starts_with("\\Device\\Serial"), false});
  }
  std::sort(ports.begin(), ports.end(), [](const SerialDevice& a, const SerialDevice& b) {
    return SystemComNumber(a.KernelName) < SystemComNumber(b.KernelName);
  });
  ports.erase(std::unique(ports.begin(), ports.end(),
                          [](const SerialDevice& a, const SerialDevice& b) { return a.KernelName == b.KernelName; }),
              ports.end());
  return ports;
}

// "0403" from "USB\VID_0403&PID_6001&REV_0600" and the key "VID_".
std::string IdAfter(const std::string& hardwareId, std::string_view key) {
  const auto at = hardwareId.find(key);
  return at == std::string::npos ? std::string() : hardwareId.substr(at + key.size(), 4);
}

// The device set of the Ports class, destroyed with the object.
class PortClassDevices {
public:
  PortClassDevices() : set_(SetupDiGetClassDevsW(&PortsClass, nullptr, nullptr, DIGCF_PRESENT)) {}
  ~PortClassDevices() {
    if (set_ != INVALID_HANDLE_VALUE) SetupDiDestroyDeviceInfoList(set_);
  }
  PortClassDevices(const PortClassDevices&) = delete;
  PortClassDevices& operator=(const PortClassDevices&) = delete;

  // The device whose parameters name the port ("COM7"), when there is one.
  [[nodiscard]] std::optional<SP_DEVINFO_DATA> Find(const std::string& port) const {
    for (DWORD i = 0; set_ != INVALID_HANDLE_VALUE; ++i) {
      SP_DEVINFO_DATA device{};
      device.cbSize = sizeof device;
      if (!SetupDiEnumDeviceInfo(set_, i, &device)) break;
      const HKEY key = SetupDiOpenDevRegKey(set_, &device, DICS_FLAG_GLOBAL, 0, DIREG_DEV, KEY_READ);
      if (key == INVALID_HANDLE_VALUE) continue;
      const RegistryKey parameters(key, L"");
      const bool named = PortName(Utf8Text(parameters.Text(L"PortName"))) == port;
      RegCloseKey(key);
      if (named) return device;
    }
    return std::nullopt;
  }

  [[nodiscard]] std::string Property(SP_DEVINFO_DATA device, DWORD property) const {
    wchar_t text[512] = {};
    DWORD type = 0;
    if (!SetupDiGetDeviceRegistryPropertyW(set_, &device, property, &type, reinterpret_cast<BYTE*>(text),
                                           sizeof text - sizeof(wchar_t), nullptr) ||
        (type != REG_SZ && type != REG_MULTI_SZ)) {
      return {};
    }
    return Utf8Text(std::wstring(text, wcsnlen(text, 511)));
  }

  [[nodiscard]] std::string InstanceId(SP_DEVINFO_DATA device) const {
    wchar_t text[512] = {};
    if (!SetupDiGetDeviceInstanceIdW(set_, &device, text, 511, nullptr)) return {};
    return Utf8Text(std::wstring(text, wcsnlen(text, 511)));
  }

private:
  // The setup class of serial and parallel ports.
  static constexpr GUID PortsClass = {0x4d36e978, 0xe325, 0x11ce, {0xbf, 0xc1, 0x08, 0x00, 0x2b, 0xe1, 0x03, 0x18}};
  HDEVINFO set_;
};

// The system's name for the device behind a port, without the "(COM7)" it ends with.
std::string FriendlyName(const std::string& port) {
  const PortClassDevices devices;
  const auto device = devices.Find(port);
  if (!device) return {};
  std::string name = devices.Property(*device, SPDRP_FRIENDLYNAME);
  const std::string suffix = " (" + port + ")";
  if (name.ends_with(suffix)) name.resize(name.size() - suffix.size());
  return name;
}

// The adapter behind a port: its USB identifiers, maker, name and serial number.
std::optional<UsbFacts> AdapterFacts(const std::string& port) {
  const PortClassDevices devices;
  const auto device = devices.Find(port);
  if (!device) return std::nullopt;
  const std::string hardwareId = devices.Property(*device, SPDRP_HARDWAREID);
  UsbFacts facts;
  facts.VendorId = IdAfter(hardwareId, "VID_");
  facts.ProductId = IdAfter(hardwareId, "PID_");
  if (facts.VendorId.empty()) return std::nullopt;
  facts.Manufacturer = devices.Property(*device, SPDRP_MFG);
  facts.Product = FriendlyName(port);
  // "USB\VID_0403&PID_6001\A50285BI": the last part is the serial number unless made up ('&').
  const std::string instance = devices.InstanceId(*device);
  const std::string serial = instance.substr(instance.find_last_of('\\') + 1);
  if (serial.find('&') == std::string::npos) facts.Serial = serial;
  return facts;
}

}  // namespace

std::vector<SerialDevice> FindSerialDevices(const SystemRoots&) { return RegisteredPorts(); }

bool IsSystemConsole(const std::string&, const SystemRoots&) { return false; }

DeviceFacts InspectDevice(const std::string& devicePath, const SystemRoots&) {
  DeviceFacts facts;
  facts.KernelName = PortName(devicePath);
  for (const SerialDevice& port : RegisteredPorts()) facts.Exists = facts.Exists || port.KernelName == facts.KernelName;
  facts.MayOpen = facts.Exists;
  facts.Kind = facts.Exists ? NodeKind::Terminal : NodeKind::Missing;
  if (facts.Exists) facts.Usb = AdapterFacts(facts.KernelName);
  return facts;
}

std::vector<DeviceHolder> FindHolders(const std::string&, const SystemRoots&) { return {}; }

bool SameDevice(const std::string& a, const std::string& b) { return PortName(a) == PortName(b); }

std::string UserPortFilePath() {
  wchar_t folder[MAX_PATH];
  const DWORD length = GetEnvironmentVariableW(L"APPDATA", folder, MAX_PATH);
  if (length == 0 || length >= MAX_PATH) return {};
  return Utf8Text(std::wstring(folder, length)) + "\\terramigraph\\ports.conf";
}

std::optional<AutomaticChoice> AutomaticDevice(int com, const AutomaticScope& scope,
                                               const std::vector<SerialDevice>& present) {
  std::vector<int> listed;
  for (const SerialDevice& port : present) {
    const bool named = std::any_of(scope.NamedDevices.begin(), scope.NamedDevices.end(),
                                   [&](const std::string& device) { return SameDevice(device, port.Path); });
    if (const auto number = SystemComNumber(port.KernelName); number && !named) listed.push_back(*number);
  }
  for (const SystemPortChoice& choice : AssignSystemPorts(scope.FreeNumbers, listed)) {
    if (choice.Com == com) return AutomaticChoice{SystemComDevice(choice.SystemNumber), !choice.OwnNumber};
  }
  return std::nullopt;
}

std::string DeviceName(std::string_view written) {
  if (const auto number = SystemComNumber(written)) return SystemComDevice(*number);
  return std::string(written);
}

std::string DeviceNameExample() { return "COM…"; }

std::string DeviceLabel(const std::string& device) {
  const auto number = SystemComNumber(device);
  if (!number) return device;
  const std::string port = SystemComName(*number);
  const std::string name = FriendlyName(port);
  return name.empty() ? port : port + " - " + name;
}

// A port is named by its number ("COM7") or by the system's full device name (\\.\CNCA0).
std::optional<std::string> DeviceNameProblem(std::string_view device) {
  if (device.starts_with(DevicePrefix) || SystemComNumber(device)) return std::nullopt;
  return "není číslo portu jako „COM7“ ani úplné jméno začínající „\\\\.\\“";
}

std::string OpenErrorText(int error) {
  std::string reason;
  switch (error) {
    case ERROR_INVALID_NAME: reason = "jméno zařízení je neplatné"; break;
    case ERROR_GEN_FAILURE: reason = "zařízení nereaguje"; break;
    case ERROR_NOT_READY: reason = "zařízení není připraveno"; break;
    case ERROR_TOO_MANY_OPEN_FILES: reason = "je otevřeno příliš mnoho souborů"; break;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: reason = "nedostatek paměti"; break;
    default: reason = "systém otevření odmítl"; break;
  }
  return reason + " (" + SystemErrorText(static_cast<unsigned long>(error)) + ")";
}

OpenCheck CheckOpen(const std::string& devicePath, const SystemRoots& roots) {
  OpenCheck check;
  check.Facts = InspectDevice(devicePath, roots);
  // "C:", "C:\data" or "NUL" names no port: not opened, and said to be none.
  if (DeviceNameProblem(devicePath)) {
    check.Facts.Kind = KindOfPath(devicePath);
    check.Problem = check.Facts.Kind == NodeKind::Missing ? OpenProblem::Missing : OpenProblem::NotSerial;
    return check;
  }
  // Another copy of the program holds the port (Wine would let the open below share it).
  if (PortGuard::Claimed(devicePath)) {
    check.Error = ERROR_ACCESS_DENIED;
    check.Problem = OpenProblem::Held;
    return check;
  }
  const HANDLE h = CreateFileA(devicePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    check.Error = static_cast<int>(GetLastError());
    switch (check.Error) {
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND:
        check.Problem = OpenProblem::Missing;
        break;
      // The serial driver refuses a second opener so; any other device (a volume, \\.\C:) is
      // no port at all.
      case ERROR_ACCESS_DENIED:
      case ERROR_SHARING_VIOLATION:
        if (SystemComNumber(PortName(devicePath)) || RegisteredBySerialDriver(PortName(devicePath))) {
          check.Problem = OpenProblem::Held;
        } else {
          check.Facts.Kind = NodeKind::OtherDevice;
          check.Problem = OpenProblem::NotSerial;
        }
        break;
      default:
        check.Problem = OpenProblem::Other;
        break;
    }
    return check;
  }
  check.Problem = GetFileType(h) == FILE_TYPE_CHAR ? OpenProblem::NotConfigurable : OpenProblem::NotSerial;
  CloseHandle(h);
  return check;
}

}  // namespace platform
