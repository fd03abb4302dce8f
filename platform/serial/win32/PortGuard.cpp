#include "platform/serial/win32/PortGuard.h"

#include <cwctype>
#include <string_view>
#include <utility>

namespace platform {

namespace {

// One name per port, for every session: "Global\terramigraph-port-COM7".
std::wstring GuardName(std::string_view devicePath) {
  constexpr std::string_view devicePrefix = "\\\\.\\";
  if (devicePath.starts_with(devicePrefix)) devicePath.remove_prefix(devicePrefix.size());
  std::wstring name = L"Global\\terramigraph-port-";
  for (const char c : devicePath) {
    const auto wide = static_cast<wchar_t>(static_cast<unsigned char>(c));
    // A backslash would name a folder of the object namespace.
    name += wide == L'\\' ? L'_' : static_cast<wchar_t>(std::towupper(wide));
  }
  return name;
}

}  // namespace

std::optional<PortGuard> PortGuard::Claim(const std::string& devicePath) {
  const HANDLE mutex = CreateMutexW(nullptr, FALSE, GuardName(devicePath).c_str());
  if (mutex == nullptr) return std::nullopt;
  // The mutex lives as long as a handle to it: one that exists already is another holder's.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return std::nullopt;
  }
  return PortGuard(mutex);
}

bool PortGuard::Claimed(const std::string& devicePath) {
  const HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, GuardName(devicePath).c_str());
  if (mutex == nullptr) return false;
  CloseHandle(mutex);
  return true;
}

PortGuard::PortGuard(PortGuard&& other) noexcept : mutex_(std::exchange(other.mutex_, nullptr)) {}

PortGuard& PortGuard::operator=(PortGuard&& other) noexcept {
  if (this != &other) {
    if (mutex_ != nullptr) CloseHandle(mutex_);
    mutex_ = std::exchange(other.mutex_, nullptr);
  }
  return *this;
}

PortGuard::~PortGuard() {
  if (mutex_ != nullptr) CloseHandle(mutex_);
}

}  // namespace platform
