// Which device each COM number names on a given machine: the environment over the port file over the
// devices present, the automatic order, consoles left out, and what the system tells of a device.

#include <sys/inotify.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/serial/PortMap.h"
#include "platform/serial/SerialDevices.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/PtyPair.h"

namespace platform {
namespace {

using testsupport::FakeSystem;

// A mapping the table expects: a device (relative names are under the fake /dev) and its source.
struct Want {
  // nullopt means the COM number maps to no device.
  std::optional<std::string> Device;
  // The source that gave the mapping; Nothing goes with no device.
  MappingSource Source = MappingSource::Nothing;
};

// Each case builds a fake /dev and /sys, then maps every COM number from 1 to PortCount and
// compares both device and source. The rules shown: USB adapters come before UARTs, and adapters
// are named and sorted by their by-id link where they have one. UARTs are in natural order, so
// ttyS2 comes before ttyS10. Active consoles and virtual terminals are left out. ttyS1, built with
// "0", is the placeholder the case name says is left out.
TEST(PortMapping, EachLayoutGivesItsDevicesInTheirOrderWithTheEnvironmentOverTheFileOverDiscovery) {
  using S = MappingSource;
  struct Case {
    std::string Name;
    std::function<void(FakeSystem&)> Build;
    std::array<std::optional<std::string>, PortCount> Environment;
    std::string PortFileText;  // empty: no file
    std::array<Want, PortCount> Expected;
  };
  const std::vector<Case> cases = {
      {"nothing present", [](FakeSystem&) {}, {}, "", {}},
      {"adapters by their by-id names before UARTs with hardware, naturally ordered; the console and "
       "the placeholder UART are left out",
       [](FakeSystem& s) {
         s.UsbAdapter("ttyUSB1", "usb-Zeta_Cable-if00-port0");
         s.UsbAdapter("ttyACM0", "usb-Acme_Logger_Link-if00");
         s.Uart("ttyS0");
         s.Uart("ttyS1", "0");
         s.Uart("ttyS10");
         s.Uart("ttyS2");
         s.VirtualTerminal("tty1");
         s.ActiveConsoles("ttyS0 tty0");
       },
       {},
       "",
       {Want{"serial/by-id/usb-Acme_Logger_Link-if00", S::Automatic},
        Want{"serial/by-id/usb-Zeta_Cable-if00-port0", S::Automatic}, Want{"ttyS2", S::Automatic},
        Want{"ttyS10", S::Automatic}}},
      {"adapters without a by-id entry still come before the UARTs",
       [](FakeSystem& s) {
         s.Uart("ttyS0");
         s.UsbAdapter("ttyUSB0");
         s.UsbAdapter("ttyACM1", "usb-Acme-if00");
         s.UsbAdapter("ttyACM0");
         s.ActiveConsoles("tty0");
       },
       {},
       "",
       {Want{"serial/by-id/usb-Acme-if00", S::Automatic}, Want{"ttyACM0", S::Automatic},
        Want{"ttyUSB0", S::Automatic}, Want{"ttyS0", S::Automatic}}},
      {"a by-id link to a vanished device and a second link to one device count once",
       [](FakeSystem& s) {
         // This link points at a device that does not exist, so it adds nothing. The second link
         // to ttyUSB0 also adds no second entry, so COM 2 to COM 4 stay empty.
         s.ByIdLink("usb-Gone-if00", "ttyUSB7");
         s.UsbAdapter("ttyUSB0", "usb-B-if00");
         s.ByIdLink("usb-C-if00", "ttyUSB0");
       },
       {},
       "",
       {Want{"serial/by-id/usb-B-if00", S::Automatic}, Want{}, Want{}, Want{}}},
      {"the environment over the file over discovery, which keeps counting from the first device",
       [](FakeSystem& s) {
         s.UsbAdapter("ttyUSB0", "usb-A-if00");
         s.UsbAdapter("ttyUSB1", "usb-B-if00");
       },
       {std::nullopt, std::nullopt, "/tmp/env-com3", std::nullopt},
       "# my adapters\n\nCOM 3 = /dev/from-file-3\r\n  COM 4\t=  /dev/serial/by-id/usb-x y  \nCOM 9 = "
       "/dev/x\n",
       {Want{"serial/by-id/usb-A-if00", S::Automatic}, Want{"serial/by-id/usb-B-if00", S::Automatic},
        Want{"/tmp/env-com3", S::Environment}, Want{"/dev/serial/by-id/usb-x y", S::PortFile}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    FakeSystem system;
    c.Build(system);
    PortSources sources;
    sources.Environment = c.Environment;
    // Empty text stands for no file, so File stays unset.
    if (!c.PortFileText.empty()) sources.File = ParsePortFile("/cfg/ports.conf", c.PortFileText);
    sources.Present = FindSerialDevices(system.Roots());
    for (int com = 1; com <= PortCount; ++com) {
      SCOPED_TRACE(PortTextOf(com));
      const Want& want = c.Expected[static_cast<std::size_t>(com - 1)];
      const PortMapping got = MapPort(com, sources);
      std::optional<std::string> wantDevice = want.Device;
      // Relative expected names are resolved under the fake /dev; absolute ones are compared as
      // written.
      if (wantDevice && wantDevice->front() != '/') wantDevice = system.Dev(*wantDevice);
      EXPECT_EQ(got.Device, wantDevice);
      EXPECT_EQ(got.Source, want.Source);
    }
  }
}

TEST(PortMapping, AFileLineTellsWhichLineMappedThePort) {
  PortSources sources;
  sources.File = ParsePortFile("/cfg/ports.conf", "# a\nCOM 2 = /dev/ttyUSB3\n");
  const PortMapping mapping = MapPort(2, sources);
  EXPECT_EQ(mapping.Source, MappingSource::PortFile);
  EXPECT_EQ(mapping.FileLine, 2);
}

TEST(PortFile, EveryLineThatMapsNothingIsAProblemWithItsLineNumber) {
  const std::string text =
      "# comment\n"
      "COM 1 = /dev/ttyUSB0\n"
      "PORT1 = /dev/ttyUSB1\n"
      "COM 2 /dev/ttyUSB2\n"
      "COM 3 =\n"
      "COM 4 = ttyUSB4\n"
      "COM 1 = /dev/ttyUSB5\n"
      "COM 5 = /dev/ttyUSB6\n"
      "   \n"
      "COM 2 = /dev/ttyACM0";
  // The path is used only as the prefix of each problem text, "path:line: ".
  const PortFile file = ParsePortFile("/home/u/.config/terramigraph/ports.conf", text);
  ASSERT_EQ(file.Entries.size(), 2u);
  EXPECT_EQ(file.Entries[0].Device, "/dev/ttyUSB0");
  EXPECT_EQ(file.Entries[1].Com, 2);
  EXPECT_EQ(file.Entries[1].Line, 10);
  const std::vector<std::string> expected = {
      "/home/u/.config/terramigraph/ports.conf:3: „PORT1“ není „COM 1“ až „COM 4“",
      "/home/u/.config/terramigraph/ports.conf:4: chybí „=“, řádek má tvar „COM n = zařízení“",
      "/home/u/.config/terramigraph/ports.conf:5: za „=“ chybí zařízení",
      "/home/u/.config/terramigraph/ports.conf:6: zařízení „ttyUSB4“ není úplná cesta začínající „/“",
      "/home/u/.config/terramigraph/ports.conf:7: COM 1 už přiřadil řádek 2",
      "/home/u/.config/terramigraph/ports.conf:8: „COM 5“ není „COM 1“ až „COM 4“",
  };
  std::vector<std::string> got;
  for (const PortFileProblem& problem : file.Problems) got.push_back(ProblemText(file, problem));
  EXPECT_EQ(got, expected);
}

// The blank between COM and the number is optional, letter case is free and blanks around "=" are
// optional. Two blanks, or a leading zero as in COM04, are rejected and quoted as written.
TEST(PortFile, ThePortOnTheLeftIsWrittenWithOrWithoutTheBlankInAnyLetterCase) {
  const PortFile file = ParsePortFile("/cfg/ports.conf",
                                      "COM1 = /dev/a\ncom 2 = /dev/b\nCom3=/dev/c\nCOM  4 = /dev/d\nCOM04 = /dev/d\n");
  std::vector<std::pair<int, std::string>> entries;
  for (const PortFileEntry& entry : file.Entries) entries.emplace_back(entry.Com, entry.Device);
  EXPECT_EQ(entries, (std::vector<std::pair<int, std::string>>{{1, "/dev/a"}, {2, "/dev/b"}, {3, "/dev/c"}}));
  ASSERT_EQ(file.Problems.size(), 2u);
  EXPECT_EQ(ProblemText(file, file.Problems[0]), "/cfg/ports.conf:4: „COM  4“ není „COM 1“ až „COM 4“");
  EXPECT_EQ(file.Problems[1].Line, 5);
}

// What ReadPortFile gives for path, found by a child under a time and a memory limit: "none", the
// problems one per line, or what killed the child.
std::string ReadPortFileLimited(const std::string& path) {
  // ReadPortFile runs in a forked child, so a reader that hangs or eats memory ends the child and
  // not the test process.
  int out[2];
  if (pipe(out) != 0) return "pipe failed";
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    // After 5 seconds SIGALRM ends a child stuck on an endless or blocking file, such as a FIFO or
    // a zero device.
    alarm(5);
    long pages = 0;
    std::ifstream("/proc/self/statm") >> pages;
    // The limit is the child's current size plus 64 MiB. The first field of statm is the total
    // size in pages. For example, 5000 pages of 4096 bytes give 20,480,000 + 67,108,864 =
    // 87,588,864 bytes.
    const rlim_t allowed = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (64 << 20);
    const rlimit memory{allowed, allowed};
    setrlimit(RLIMIT_AS, &memory);
    // The result is flattened to text so it can cross the pipe: "none", then problem lines, then
    // com=device lines.
    const auto file = ReadPortFile(path);
    std::string text = file ? "" : "none";
    if (file) {
      for (const PortFileProblem& problem : file->Problems) text += ProblemText(*file, problem) + "\n";
      for (const PortFileEntry& entry : file->Entries) text += std::to_string(entry.Com) + "=" + entry.Device + "\n";
    }
    // _exit skips the parent's exit handlers copied into the child. A short write makes the status
    // 1, so a half-sent result reads as "child failed".
    _exit(write(out[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  // The parent must close its copy of the write end, or read would never see end-of-file.
  close(out[1]);
  std::string text;
  char buffer[4096];
  // Reading runs while the child writes, so a text larger than the pipe buffer still gets through.
  // The loop stops at end-of-file or on an error.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // A signal from the time or memory limit is reported by number, so it never matches an expected
  // text.
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return "child failed";
  return text;
}

// A missing file gives "none". Every other file that is not a small regular file gives one problem
// naming its kind. The two symlinks point at each other. The 64 KiB file is over the 16 KiB limit.
// A leading byte order mark is skipped. Control characters are quoted escaped, as \x1b, \x0d and
// \x00.
TEST(PortFile, OnlyARegularFileOfAFewKilobytesIsReadAndAnythingElseIsOneProblemWithItsKind) {
  FakeSystem system;
  const auto at = [&](const std::string& name) { return (system.Top() / name).string(); };
  std::filesystem::create_directory(at("folder"));
  ASSERT_EQ(mkfifo(at("fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("loop-b", at("loop-a"));
  std::filesystem::create_symlink("loop-a", at("loop-b"));
  FakeSystem::Write(at("huge"), std::string(64 * 1024, '#'));
  FakeSystem::Write(at("bom"), "\xEF\xBB\xBF" "COM 1 = /dev/ttyUSB0\n");
  // sizeof minus 1 drops the literal's final NUL, while the length-taking constructor keeps the
  // embedded NUL after "COM 3".
  static constexpr char Controls[] = "COM\x1b[2J 1 = /dev/x\nCOM 2 = /dev/tty\rUSB0\nCOM 3\0 = /dev/y\n";
  FakeSystem::Write(at("controls"), std::string(Controls, sizeof Controls - 1));
  // A node with the numbers of /dev/zero reads without end; only root may make one.
  const bool zeroDevice = mknod(at("zero").c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0;

  struct Case {
    std::string Name;
    std::string Expected;
  };
  const std::vector<Case> cases = {
      {"none", "none"},
      {"folder", at("folder") + ": soubor nelze přečíst: je to složka\n"},
      {"fifo", at("fifo") + ": soubor nelze přečíst: je to roura (FIFO)\n"},
      {"loop-a", at("loop-a") + ": soubor nelze přečíst: jeho odkazy vedou ve smyčce\n"},
      {"huge", at("huge") + ": soubor nelze přečíst: je delší než 16 KiB\n"},
      {"bom", "1=/dev/ttyUSB0\n"},
      {"controls", at("controls") + ":1: „COM\\x1b[2J 1“ není „COM 1“ až „COM 4“\n" + at("controls") +
                       ":2: zařízení „/dev/tty\\x0dUSB0“ obsahuje řídicí znak\n" + at("controls") +
                       ":3: „COM 3\\x00“ není „COM 1“ až „COM 4“\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ReadPortFileLimited(at(c.Name)), c.Expected);
  }
  // The device case comes last, so the table cases still run where the node could not be made.
  if (!zeroDevice) GTEST_SKIP() << "cannot make a device node here (needs root)";
  EXPECT_EQ(ReadPortFileLimited(at("zero")), at("zero") + ": soubor nelze přečíst: je to zařízení\n");
}

// The active consoles are ttyS0 and tty0. ttyS0 is still found through a by-id link and through a
// symlink outside /dev. The virtual terminals tty, tty0, tty12 and console count as consoles,
// while a second UART, a USB adapter, pts/0 and ttyprintk do not.
TEST(SystemConsole, TheConsolesAreRecognisedByWhateverNameTheyAreReached) {
  FakeSystem system;
  system.Uart("ttyS0");
  system.Uart("ttyS1");
  system.UsbAdapter("ttyUSB0", "usb-A-if00");
  system.ByIdLink("pci-console-link", "ttyS0");
  system.VirtualTerminal("tty");
  system.VirtualTerminal("tty0");
  system.VirtualTerminal("tty12");
  system.VirtualTerminal("console");
  system.VirtualTerminal("ttyprintk");
  system.DeviceNode("pts/0");
  system.ActiveConsoles("ttyS0 tty0");
  const auto elsewhere = system.Top() / "my-port";
  std::filesystem::create_symlink(system.Dev("ttyS0"), elsewhere);

  struct Case {
    std::string Path;
    bool Console;
  };
  const Case cases[] = {
      {system.Dev("ttyS0"), true},    {system.Dev("serial/by-id/pci-console-link"), true},
      {elsewhere.string(), true},     {system.Dev("tty"), true},
      {system.Dev("tty0"), true},     {system.Dev("tty12"), true},
      {system.Dev("console"), true},  {system.Dev("ttyS1"), false},
      {system.Dev("ttyUSB0"), false}, {system.Dev("serial/by-id/usb-A-if00"), false},
      {system.Dev("pts/0"), false},   {system.Dev("ttyprintk"), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsSystemConsole(c.Path, system.Roots()), c.Console) << c.Path;
  }
}

// Only the device number written in sysfs ties the node to ttyS0, so a match must come from
// comparing numbers, not names. Changing 240:7 to 240:8 makes the same node no longer the console.
TEST(SystemConsole, ADeviceNodeWithTheConsolesNumberIsTheConsoleUnderAnyName) {
  FakeSystem system;
  system.Uart("ttyS0");
  system.ActiveConsoles("ttyS0");
  // A number no driver has, so that the node would not open even if it were tried.
  FakeSystem::Write(system.Roots().Sys / "class/tty/ttyS0/dev", "240:7\n");
  const auto node = system.Top() / "copy-of-console";
  if (mknod(node.c_str(), S_IFCHR | 0600, makedev(240, 7)) != 0) {
    GTEST_SKIP() << "cannot make a device node here (needs root)";
  }
  EXPECT_TRUE(IsSystemConsole(node.string(), system.Roots()));
  FakeSystem::Write(system.Roots().Sys / "class/tty/ttyS0/dev", "240:8\n");
  EXPECT_FALSE(IsSystemConsole(node.string(), system.Roots()));
}

// FindSerialDevices keeps the console and marks it. AutomaticOrder then drops it, so only ttyS1
// gets a number.
TEST(SystemConsole, DiscoveryListsTheConsoleAsPresentButNeverNumbersIt) {
  FakeSystem system;
  system.Uart("ttyS0");
  system.Uart("ttyS1");
  system.ActiveConsoles("ttyS0");
  const std::vector<SerialDevice> present = FindSerialDevices(system.Roots());
  ASSERT_EQ(present.size(), 2u);
  EXPECT_TRUE(present[0].Console);
  const std::vector<SerialDevice> numbered = AutomaticOrder(present);
  ASSERT_EQ(numbered.size(), 1u);
  EXPECT_EQ(numbered[0].KernelName, "ttyS1");
}

// The by-id name leads to ttyUSB0, whose USB ids and strings come from the fake sysfs. Holders
// come from the fake /proc, only for this device and ordered by pid, so 77 comes before 812. The
// empty "self" entry under /proc is present and is not counted as a holder.
TEST(DeviceFactsTest, TheAdaptersMakerProductAndSerialComeFromSysfsAndHoldersFromProc) {
  FakeSystem system;
  system.UsbAdapter("ttyUSB0", "usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0");
  system.Uart("ttyS1");
  const std::string device = system.Dev("ttyUSB0");
  system.Process(812, "minicom", 3, device);
  system.Process(77, "screen", 5, device);
  system.Process(901, "other", 4, system.Dev("ttyS1"));
  FakeSystem::Write(system.Roots().Proc / "self", "");

  const DeviceFacts facts =
      InspectDevice(system.Dev("serial/by-id/usb-FTDI_FT232R_USB_UART_A50285BI-if00-port0"), system.Roots());
  EXPECT_TRUE(facts.Exists);
  EXPECT_FALSE(facts.Console);
  EXPECT_EQ(facts.KernelName, "ttyUSB0");
  ASSERT_TRUE(facts.Usb.has_value());
  EXPECT_EQ(facts.Usb->VendorId, "0403");
  EXPECT_EQ(facts.Usb->ProductId, "6001");
  EXPECT_EQ(facts.Usb->Manufacturer, "FTDI");
  EXPECT_EQ(facts.Usb->Product, "FT232R USB UART");
  EXPECT_EQ(facts.Usb->Serial, "A50285BI");
  ASSERT_EQ(facts.Holders.size(), 2u);
  EXPECT_EQ(facts.Holders[0].Pid, 77);
  EXPECT_EQ(facts.Holders[0].Program, "screen");
  EXPECT_EQ(facts.Holders[1].Pid, 812);

  // A UART has no USB facts, and a device name that is not present has Exists false.
  EXPECT_FALSE(InspectDevice(system.Dev("ttyS1"), system.Roots()).Usb.has_value());
  EXPECT_FALSE(InspectDevice(system.Dev("ttyUSB9"), system.Roots()).Exists);
}

// The names of the files under the watched folders that were opened, folders left out.
std::vector<std::string> OpenedFiles(int watch) {
  // The watch is nonblocking, so read returns -1 once the queue is empty and the loop ends.
  std::vector<std::string> opened;
  alignas(inotify_event) char buffer[4096];
  for (ssize_t n; (n = read(watch, buffer, sizeof buffer)) > 0;) {
    for (char* p = buffer; p < buffer + n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(p);
      // Events on the watched folder itself have len 0, and IN_ISDIR marks a folder opened for
      // listing. Both are skipped.
      if ((event->mask & IN_ISDIR) == 0 && event->len > 0) opened.emplace_back(event->name);
      // Each event is a fixed header followed by len bytes of name, so the next event starts after
      // both.
      p += sizeof(inotify_event) + event->len;
    }
  }
  return opened;
}

// The folders are watched for IN_OPEN, so any device opened while finding or inspecting would show
// up by name.
TEST(DeviceFactsTest, FindingAndDescribingDevicesOpensNoneOfThem) {
  FakeSystem system;
  system.UsbAdapter("ttyUSB0", "usb-A-if00");
  system.UsbAdapter("ttyACM0");
  system.Uart("ttyS0");
  system.Uart("ttyS1");
  system.VirtualTerminal("tty1");
  system.ActiveConsoles("ttyS0");
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  // The empty name is the fake /dev itself.
  for (const char* folder : {"", "serial/by-id"}) {
    ASSERT_GE(inotify_add_watch(watch, system.Dev(folder).c_str(), IN_OPEN), 0) << folder;
  }
  const std::vector<SerialDevice> present = FindSerialDevices(system.Roots());
  ASSERT_EQ(present.size(), 4u);
  for (const SerialDevice& device : present) {
    (void)InspectDevice(device.Path, system.Roots());
    (void)IsSystemConsole(device.Path, system.Roots());
  }
  EXPECT_EQ(OpenedFiles(watch), std::vector<std::string>{});
  close(watch);
}

// XDG_CONFIG_HOME is used only when it is an absolute path. An empty, relative or unset value
// falls back to HOME plus .config.
TEST(PortFileLocation, TheConfigFolderFollowsXdgConfigHomeElseHome) {
  struct Case {
    std::optional<std::string> Xdg;
    std::optional<std::string> Home;
    std::string Path;
  };
  const Case cases[] = {
      {"/x/cfg", "/home/u", "/x/cfg/terramigraph/ports.conf"},
      {"", "/home/u", "/home/u/.config/terramigraph/ports.conf"},
      {"relative/cfg", "/home/u", "/home/u/.config/terramigraph/ports.conf"},
      {std::nullopt, "/home/u", "/home/u/.config/terramigraph/ports.conf"},
  };
  for (const Case& c : cases) {
    const testsupport::ScopedEnv xdg("XDG_CONFIG_HOME", c.Xdg);
    const testsupport::ScopedEnv home("HOME", c.Home);
    EXPECT_EQ(UserPortFilePath(), c.Path);
  }
}

}  // namespace
}  // namespace platform
