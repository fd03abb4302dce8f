// Serial ports as Windows lists them: the registry's SERIALCOMM key names every COM port the serial
// drivers made, and the device tree under Enum gives an adapter's friendly name, maker and USB
// identifiers. Nothing here opens a port except CheckOpen. The serial driver itself keeps a port to
// one opener and has no consoles to protect, so there are no holders or consoles to look for.

#include "platform/serial/SerialDevices.h"

#include <windows.h>

#include <algorithm>
#include <cwctype>
#include <string>
#include <vector>

#include "platform/files/win32/WideText.h"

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
  [[nodiscard]] HKEY Handle() const { return key_; }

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

  [[nodiscard]] std::vector<std::wstring> SubkeyNames() const {
    std::vector<std::wstring> names;
    wchar_t name[256];
    for (DWORD i = 0; key_ != nullptr; ++i) {
      DWORD length = 256;
      if (RegEnumKeyExW(key_, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
      names.emplace_back(name, length);
    }
    return names;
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

int PortNumber(const std::string& name) {
  if (!name.starts_with("COM")) return 0;
  int number = 0;
  for (char c : name.substr(3)) {
    if (c < '0' || c > '9') return 0;
    number = number * 10 + (c - '0');
  }
  return number;
}

// The ports the serial drivers registered, by COM number.
std::vector<SerialDevice> RegisteredPorts() {
  std::vector<SerialDevice> ports;
  const RegistryKey key(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM");
  wchar_t driverName[256];
  wchar_t portName[64];
  for (DWORD i = 0; key.IsOpen(); ++i) {
    DWORD nameLength = 256;
    DWORD dataSize = sizeof portName;
    DWORD type = 0;
    if (RegEnumValueW(key.Handle(), i, driverName, &nameLength, nullptr, &type,
                      reinterpret_cast<BYTE*>(portName), &dataSize) != ERROR_SUCCESS) {
      break;
    }
    if (type != REG_SZ) continue;
    const std::string port = PortName(Utf8Text(std::wstring(portName, wcsnlen(portName, 64))));
    const std::string driver = Utf8Text(std::wstring(driverName, nameLength));
    // The board's own UARTs register as \Device\Serial<n>; adapters under their driver's name.
    ports.push_back({std::string(DevicePrefix) + port, port, !driver.starts_with("\\Device\\Serial"), false});
  }
  std::sort(ports.begin(), ports.end(), [](const SerialDevice& a, const SerialDevice& b) {
    return PortNumber(a.KernelName) < PortNumber(b.KernelName);
  });
  return ports;
}

// "0403" from "USB\VID_0403&PID_6001&REV_0600" and the key "VID_".
std::string IdAfter(const std::string& hardwareId, std::string_view key) {
  const auto at = hardwareId.find(key);
  return at == std::string::npos ? std::string() : hardwareId.substr(at + key.size(), 4);
}

// The adapter behind a port, from the device tree: the instance whose parameters name the port.
std::optional<UsbFacts> AdapterFacts(const std::string& port) {
  const RegistryKey tree(HKEY_LOCAL_MACHINE, L"SYSTEM\\CurrentControlSet\\Enum");
  for (const std::wstring& bus : tree.SubkeyNames()) {
    const RegistryKey busKey(tree.Handle(), bus);
    for (const std::wstring& device : busKey.SubkeyNames()) {
      const RegistryKey deviceKey(busKey.Handle(), device);
      for (const std::wstring& instance : deviceKey.SubkeyNames()) {
        const RegistryKey instanceKey(deviceKey.Handle(), instance);
        const RegistryKey parameters(instanceKey.Handle(), L"Device Parameters");
        if (PortName(Utf8Text(parameters.Text(L"PortName"))) != port) continue;
        const std::string hardwareId = Utf8Text(instanceKey.Text(L"HardwareID"));
        UsbFacts facts;
        facts.VendorId = IdAfter(hardwareId, "VID_");
        facts.ProductId = IdAfter(hardwareId, "PID_");
        if (facts.VendorId.empty()) return std::nullopt;
        facts.Manufacturer = Utf8Text(instanceKey.Text(L"Mfg"));
        facts.Product = Utf8Text(instanceKey.Text(L"FriendlyName"));
        const std::string serial = Utf8Text(instance);
        if (serial.find('&') == std::string::npos) facts.Serial = serial;  // else a made-up instance id
        return facts;
      }
    }
  }
  return std::nullopt;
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

std::optional<std::string> AutomaticDevice(int com, const std::vector<SerialDevice>&) {
  return std::string(DevicePrefix) + "COM" + std::to_string(com);
}

std::string DeviceNameExample() { return "\\\\.\\COM…"; }

std::optional<std::string> DeviceNameProblem(std::string_view device) {
  if (device.starts_with(DevicePrefix)) return std::nullopt;
  return "není úplné jméno začínající „\\\\.\\“";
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
  const HANDLE h = CreateFileA(devicePath.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    check.Error = static_cast<int>(GetLastError());
    switch (check.Error) {
      case ERROR_FILE_NOT_FOUND:
      case ERROR_PATH_NOT_FOUND:
        check.Problem = OpenProblem::Missing;
        break;
      // The serial driver refuses a second opener so.
      case ERROR_ACCESS_DENIED:
      case ERROR_SHARING_VIOLATION:
        check.Problem = OpenProblem::Held;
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
