#pragma once
// A made-up /dev, /sys and /proc in a temporary folder: the serial devices a test wants present,
// described the way the kernel describes them. Regular files stand in for device nodes; nothing
// here is ever opened as a device.

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>

#include "platform/serial/SerialDevices.h"

namespace testsupport {

class FakeSystem {
public:
  FakeSystem() {
    char pattern[] = "/tmp/terrgr-fakesys-XXXXXX";
    if (mkdtemp(pattern) == nullptr) throw std::runtime_error("mkdtemp");
    top_ = std::filesystem::canonical(pattern);
    roots_ = {top_ / "dev", top_ / "sys", top_ / "proc"};
    for (const auto& dir : {roots_.Dev, roots_.Sys / "class/tty", roots_.Proc}) {
      std::filesystem::create_directories(dir);
    }
  }
  ~FakeSystem() {
    std::error_code ignored;
    std::filesystem::remove_all(top_, ignored);
  }
  FakeSystem(const FakeSystem&) = delete;
  FakeSystem& operator=(const FakeSystem&) = delete;

  [[nodiscard]] const platform::SystemRoots& Roots() const { return roots_; }
  [[nodiscard]] std::filesystem::path Top() const { return top_; }
  [[nodiscard]] std::string Dev(const std::string& name) const { return (roots_.Dev / name).string(); }

  // A board UART; type 0 is the serial driver's placeholder for a port with no hardware.
  void Uart(const std::string& name, const std::string& type = "4") {
    DeviceNode(name);
    const auto hardware = roots_.Sys / "devices/platform/serial8250" / name;
    std::filesystem::create_directories(hardware);
    TtyClass(name, hardware);
    Write(roots_.Sys / "class/tty" / name / "type", type + "\n");
  }

  // A USB or ACM adapter as the USB core describes it; optionally with its by-id link.
  void UsbAdapter(const std::string& name, const std::string& byIdName = "",
                  const std::string& manufacturer = "FTDI", const std::string& product = "FT232R USB UART",
                  const std::string& serial = "A50285BI") {
    DeviceNode(name);
    const auto usbDevice = roots_.Sys / "devices/pci0000:00/usb1" / ("1-" + name);
    const auto iface = usbDevice / ("1-" + name + ":1.0") / name;
    std::filesystem::create_directories(iface);
    Write(usbDevice / "idVendor", "0403\n");
    Write(usbDevice / "idProduct", "6001\n");
    Write(usbDevice / "manufacturer", manufacturer + "\n");
    Write(usbDevice / "product", product + "\n");
    Write(usbDevice / "serial", serial + "\n");
    TtyClass(name, iface);
    if (!byIdName.empty()) ByIdLink(byIdName, name);
  }

  // udev's stable name: a relative link, as udev makes them.
  void ByIdLink(const std::string& linkName, const std::string& target) {
    std::filesystem::create_directories(roots_.Dev / "serial/by-id");
    std::filesystem::create_symlink("../../" + target, roots_.Dev / "serial/by-id" / linkName);
  }

  // A terminal without hardware behind it (virtual terminals, the console alias).
  void VirtualTerminal(const std::string& name) {
    DeviceNode(name);
    std::filesystem::create_directories(roots_.Sys / "class/tty" / name);
  }

  void ActiveConsoles(const std::string& names) {
    std::filesystem::create_directories(roots_.Sys / "class/tty/console");
    Write(roots_.Sys / "class/tty/console/active", names + "\n");
  }

  // A process that has path open as its descriptor fd.
  void Process(int pid, const std::string& program, int fd, const std::string& path) {
    const auto dir = roots_.Proc / std::to_string(pid);
    std::filesystem::create_directories(dir / "fd");
    Write(dir / "comm", program + "\n");
    std::filesystem::create_symlink(path, dir / "fd" / std::to_string(fd));
  }

  void DeviceNode(const std::string& name) {
    std::filesystem::create_directories((roots_.Dev / name).parent_path());
    Write(roots_.Dev / name, "");
  }

  static void Write(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }

private:
  void TtyClass(const std::string& name, const std::filesystem::path& hardware) {
    const auto tty = roots_.Sys / "class/tty" / name;
    std::filesystem::create_directories(tty);
    std::filesystem::create_symlink(hardware, tty / "device");
  }

  std::filesystem::path top_;
  platform::SystemRoots roots_;
};

}  // namespace testsupport
