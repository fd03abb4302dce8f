// How the port texts reach the system's COM ports on Windows when no earlier rule named a device,
// and how the system's port names are read: plain rules, checked here on any system.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/serial/ComPorts.h"

namespace platform {
namespace {

// "COM 1 -> COM7 (other)" for each number given a port, in order.
std::vector<std::string> Described(const std::vector<SystemPortChoice>& choices) {
  // Gives one line per choice, in the order AssignSystemPorts returned them.
  std::vector<std::string> lines;
  for (const SystemPortChoice& c : choices) {
    lines.push_back("COM " + std::to_string(c.Com) + " -> COM" + std::to_string(c.SystemNumber) +
                    (c.OwnNumber ? " (own)" : " (other)"));
  }
  return lines;
}

// A listed port whose own number is free keeps that number and is marked own. The other ports,
// lowest first, take the free numbers still left, lowest first. For example, with free numbers 1-4
// and ports 10, 4, 2, ports 4 and 2 keep their numbers and 10 takes 1. With ports 20, 12, 5, 9, 7,
// no port is 1-4, so 5, 7, 9 and 12 fill 1-4 and 20 is left out. If port 2 is not free, it counts
// as an other port and takes 1.
TEST(SystemPorts, EachNumberTakesItsOwnPortAndTheFreeNumbersTakeTheOthersInNumberOrder) {
  struct Case {
    std::string Name;
    std::vector<int> Free;
    std::vector<int> Listed;
    std::vector<std::string> Expected;
  };
  const std::vector<Case> cases = {
      {"no ports", {1, 2, 3, 4}, {}, {}},
      {"a laptop with one adapter on COM7", {1, 2, 3, 4}, {7}, {"COM 1 -> COM7 (other)"}},
      {"a built-in COM1 and an adapter on COM7", {1, 2, 3, 4}, {7, 1}, {"COM 1 -> COM1 (own)", "COM 2 -> COM7 (other)"}},
      {"an adapter renumbered to COM3 keeps its number", {1, 2, 3, 4}, {3}, {"COM 3 -> COM3 (own)"}},
      {"own numbers first, the numbers left to the other ports lowest first",
       {1, 2, 3, 4},
       {10, 4, 2},
       {"COM 1 -> COM10 (other)", "COM 2 -> COM2 (own)", "COM 4 -> COM4 (own)"}},
      {"more ports than numbers: the lowest four, in number order",
       {1, 2, 3, 4},
       {20, 12, 5, 9, 7},
       {"COM 1 -> COM5 (other)", "COM 2 -> COM7 (other)", "COM 3 -> COM9 (other)", "COM 4 -> COM12 (other)"}},
      {"a port whose number an earlier rule took goes to the first free number",
       {1, 3, 4},
       {2, 8},
       {"COM 1 -> COM2 (other)", "COM 3 -> COM8 (other)"}},
      {"no free number", {}, {1, 7}, {}},
      {"a port listed twice counts once", {1, 2, 3, 4}, {7, 7}, {"COM 1 -> COM7 (other)"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Described turns each result into text, so a failure shows the whole mapping.
    EXPECT_EQ(Described(AssignSystemPorts(c.Free, c.Listed)), c.Expected);
  }
}

TEST(SystemPorts, APortIsNamedByItsNumberInAnyLetterCaseWithOrWithoutTheDevicePrefix) {
  struct Case {
    std::string Name;
    std::optional<int> Number;
  };
  const std::vector<Case> cases = {
      {"COM7", 7},         {"com7", 7},      {"Com12", 12},      {"\\\\.\\COM7", 7}, {"\\\\.\\com256", 256},
      {"COM", {}},         {"COM0", {}},     {"COM07", {}},      {"COM 7", {}},      {"COM7x", {}},
      {"\\\\.\\CNCA0", {}}, {"/dev/ttyS0", {}}, {"\\\\?\\COM7", {}}, {"COM1000", {}},  {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SystemComNumber(c.Name), c.Number) << c.Name;
  EXPECT_EQ(SystemComDevice(12), "\\\\.\\COM12");
}

}  // namespace
}  // namespace platform
