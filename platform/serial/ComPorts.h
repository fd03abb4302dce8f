#pragma once
// The system's own COM ports as Windows numbers them (COM1, COM7, COM12) and how the port texts
// "COM 1" to "COM 4" reach them when no earlier rule named a device: each number takes the system's
// port of its own number when there is one, and the numbers still free take the system's other ports
// in their number order. A laptop whose one adapter is COM7 reaches it as "COM 1". Plain rules, no
// system calls: the Windows backend lists the ports, these decide.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// 7 for "COM7", "com7" or "\\.\COM7"; nothing for any other name.
[[nodiscard]] std::optional<int> SystemComNumber(std::string_view name);
// "\\.\COM7": the name that opens the system's port, whatever its number.
[[nodiscard]] std::string SystemComDevice(int number);
// "COM7": the port as the user knows it from the system's Device Manager.
[[nodiscard]] std::string SystemComName(int number);

// The left side of a port file line: "COM 2" or "COM2", in any letter case, gives 2 (1 to 4 only).
[[nodiscard]] std::optional<int> PortFileComNumber(std::string_view text);

// Which system port a port text's number reaches, and by which of the two rules.
struct SystemPortChoice {
  int Com = 0;           // 1 to 4
  int SystemNumber = 0;  // the system's COM number
  bool OwnNumber = false;  // the system's port of the same number; otherwise one left over
};

// freeNumbers: the port texts' numbers no earlier rule gave a device, ascending. listedPorts: the
// system's COM numbers that no earlier rule named, in any order. Each free number takes its own port
// when listed; the numbers still free then take the ports left, lowest number first, in order.
[[nodiscard]] std::vector<SystemPortChoice> AssignSystemPorts(const std::vector<int>& freeNumbers,
                                                              std::vector<int> listedPorts);

}  // namespace platform
