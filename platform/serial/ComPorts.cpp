/*
 * Turns Windows COM names and port-file texts into port numbers, builds the device names that open
 * them, and pairs port texts with system ports. Shared helpers check the "COM" prefix in any
 * letter case and read the digits. AssignSystemPorts first gives each free number its own listed
 * port, then hands out the leftovers.
 */
#include "platform/serial/ComPorts.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

constexpr std::string_view DevicePrefix = "\\\\.\\";

bool StartsWithCom(std::string_view text) {
  return text.size() >= 3 && std::toupper(static_cast<unsigned char>(text[0])) == 'C' &&
         std::toupper(static_cast<unsigned char>(text[1])) == 'O' &&
         std::toupper(static_cast<unsigned char>(text[2])) == 'M';
}

// 1 to 999 written in digits without a leading zero; nothing otherwise.
std::optional<int> PortDigits(std::string_view digits) {
  // Leading zeros are refused, so "COM0" and "COM07" give nothing. At most three digits keeps the
  // value below 1000, so it cannot overflow.
  if (digits.empty() || digits.size() > 3 || digits.front() == '0') return std::nullopt;
  int number = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  return number;
}

}  // namespace

std::optional<int> SystemComNumber(std::string_view name) {
  if (name.starts_with(DevicePrefix)) name.remove_prefix(DevicePrefix.size());
  if (!StartsWithCom(name)) return std::nullopt;
  // For exactly "COM", the rest is empty and gives nothing.
  return PortDigits(name.substr(3));
}

std::string SystemComDevice(int number) { return std::string(DevicePrefix) + SystemComName(number); }

std::string SystemComName(int number) { return "COM" + std::to_string(number); }

std::optional<int> PortFileComNumber(std::string_view text) {
  if (!StartsWithCom(text)) return std::nullopt;
  std::string_view digits = text.substr(3);
  // Only one space is skipped, so "COM  2" gives nothing.
  if (digits.starts_with(' ')) digits.remove_prefix(1);
  const auto number = PortDigits(digits);
  if (!number || *number > 4) return std::nullopt;
  return number;
}

std::vector<SystemPortChoice> AssignSystemPorts(const std::vector<int>& freeNumbers,
                                                std::vector<int> listedPorts) {
  std::sort(listedPorts.begin(), listedPorts.end());
  // Sorting and removing duplicates means each port is given once, and leftovers go out lowest
  // first.
  listedPorts.erase(std::unique(listedPorts.begin(), listedPorts.end()), listedPorts.end());
  std::vector<SystemPortChoice> choices;
  std::vector<int> stillFree;
  for (const int com : freeNumbers) {
    const auto own = std::find(listedPorts.begin(), listedPorts.end(), com);
    if (own == listedPorts.end()) {
      stillFree.push_back(com);
      continue;
    }
    choices.push_back({com, com, true});
    // Erased so that a port taken by its own number is never handed out again as a leftover.
    listedPorts.erase(own);
  }
  // Pairs by position and stops at the shorter list. For example, free {1,2,3} and listed {7,2}: 2
  // keeps 2, then 1 gets 7, and 3 gets nothing.
  for (std::size_t i = 0; i < stillFree.size() && i < listedPorts.size(); ++i) {
    choices.push_back({stillFree[i], listedPorts[i], false});
  }
  std::sort(choices.begin(), choices.end(),
            [](const SystemPortChoice& a, const SystemPortChoice& b) { return a.Com < b.Com; });
  return choices;
}

}  // namespace platform
