#pragma once
// A named mutex per serial port, held while this program has the port open. The port's share mode
// already keeps a second opener out on Windows, but Wine does not enforce it for serial devices: a
// second copy of the program (window or command line) looks here first and is told the port is in
// use, and the first copy's exchange is never disturbed.

#include <windows.h>

#include <optional>
#include <string>

namespace platform {

class PortGuard {
public:
  // The guard of the port a device name names ("COM7", "com7", "\\.\COM7" alike), or nothing when
  // another holder has it.
  [[nodiscard]] static std::optional<PortGuard> Claim(const std::string& devicePath);
  // Whether some program, this one included, holds the port's guard now.
  [[nodiscard]] static bool Claimed(const std::string& devicePath);

  PortGuard(PortGuard&& other) noexcept;
  PortGuard& operator=(PortGuard&& other) noexcept;
  PortGuard(const PortGuard&) = delete;
  PortGuard& operator=(const PortGuard&) = delete;
  ~PortGuard();

private:
  explicit PortGuard(HANDLE mutex) : mutex_(mutex) {}
  HANDLE mutex_ = nullptr;
};

}  // namespace platform
