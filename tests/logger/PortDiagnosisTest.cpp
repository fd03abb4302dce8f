// Why a port did not open, in the words the window and the command line show: each reason found on a
// real device in the state it names, the advice following the rule that named the device, and the
// console and the program's own terminal refused however they are reached.

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "logger/PortDiagnosis.h"
#include "logger/Unit5.h"
#include "platform/serial/SerialApi.h"
#include "tests/support/FakeSystem.h"
#include "tests/support/PtyPair.h"

namespace logger {
namespace {

using testsupport::FakeSystem;
using testsupport::PtyPair;

// Another process that holds path open and locked until the object goes.
class HoldingProcess {
public:
  // Forks a child that opens path with O_NONBLOCK and O_NOCTTY, takes an exclusive non-blocking
  // flock on it and reports 'y' or 'n' through the pipe. The parent blocks on that one byte, so
  // when the constructor returns the lock is already held, and any other answer throws.
  explicit HoldingProcess(const std::string& path) {
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
      const char ok = (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ? 'y' : 'n';
      // A failed write ends the child, which closes the pipe, makes the parent's read return 0 and
      // so makes the constructor throw.
      if (write(ready[1], &ok, 1) != 1) _exit(1);
      // The child never returns into the test code: it sleeps, keeping the descriptor and the
      // lock, until the destructor's SIGKILL.
      for (;;) pause();
    }
    // Closing the parent's copy of the write end lets the read see end of file if the child dies
    // before answering.
    close(ready[1]);
    char ok = 'n';
    if (read(ready[0], &ok, 1) != 1 || ok != 'y') throw std::runtime_error("the holder could not lock");
    close(ready[0]);
  }
  // SIGKILL cannot be caught, and waitpid reaps the child, so its lock is released and no zombie
  // remains once the object is gone.
  ~HoldingProcess() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  // Copying is deleted because two copies would each kill and reap the same pid.
  HoldingProcess(const HoldingProcess&) = delete;
  HoldingProcess& operator=(const HoldingProcess&) = delete;
  [[nodiscard]] int Pid() const { return pid_; }

private:
  pid_t pid_ = -1;
};

// The pseudo-terminal declared the system's console in a made-up /sys, by its device number.
void DeclareConsole(FakeSystem& system, const std::string& devicePath) {
  struct stat info {};
  ASSERT_EQ(stat(devicePath.c_str(), &info), 0);
  system.VirtualTerminal("ttyFAKE");
  FakeSystem::Write(system.Roots().Sys / "class/tty/ttyFAKE/dev",
                    std::to_string(major(info.st_rdev)) + ":" + std::to_string(minor(info.st_rdev)) + "\n");
  system.ActiveConsoles("ttyFAKE");
}

TEST(PortDiagnosis, EachStateOfTheDeviceGivesItsReason) {
  FakeSystem system;
  PtyPair pty;
  // Every made-up path lives under the fake system's top directory, so the cases never touch real
  // devices.
  const auto at = [&](const std::string& name) { return (system.Top() / name).string(); };
  FakeSystem::Write(at("plain-file"), "");
  ASSERT_EQ(mkfifo(at("fifo").c_str(), 0600), 0);
  std::filesystem::create_directory(at("folder"));
  // Two symlinks naming each other make resolving either one fail with a loop, which is the reason
  // the loop case expects.
  std::filesystem::create_symlink("loop-b", at("loop-a"));
  std::filesystem::create_symlink("loop-a", at("loop-b"));
  // A bound Unix socket leaves a socket node at the path; the descriptor stays open until after
  // the cases are checked.
  const int socketFd = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", at("socket").c_str());
  ASSERT_EQ(bind(socketFd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  // A node with the numbers of /dev/zero, where root may make one; its sysfs entry says "mem".
  const bool zeroDevice = mknod(at("zero").c_str(), S_IFCHR | 0600, makedev(1, 5)) == 0;
  // The sysfs entry is built whether or not mknod succeeded; it only matters when the zero case is
  // added below.
  std::filesystem::create_directories(system.Roots().Sys / "dev/char/1:5");
  std::filesystem::create_directories(system.Roots().Sys / "class/mem");
  std::filesystem::create_directory_symlink(system.Roots().Sys / "class/mem",
                                            system.Roots().Sys / "dev/char/1:5/subsystem");

  // Every reason that blames the path itself ends with this same advice, which points at --device.
  const std::string advice = ": připojte logger, nebo zadejte správnou cestu v --device.";
  struct Case {
    std::string Name;
    std::string Device;
    std::string Expected;
  };
  std::vector<Case> cases = {
      {"missing", at("ttyUSB0"), "Zařízení " + at("ttyUSB0") + " neexistuje" + advice},
      {"loop", at("loop-a"), "Cesta " + at("loop-a") + " vede přes odkazy ve smyčce" + advice},
      {"regular file", at("plain-file"), at("plain-file") + " není sériové zařízení (je to obyčejný soubor)" + advice},
      {"fifo", at("fifo"), at("fifo") + " není sériové zařízení (je to roura (FIFO))" + advice},
      {"folder", at("folder"), at("folder") + " není sériové zařízení (je to složka)" + advice},
      {"socket", at("socket"), at("socket") + " není sériové zařízení (je to soket)" + advice},
      {"opens but was not configured", pty.SlavePath(),
       "Port " + pty.SlavePath() + " nelze nastavit na 1200 Bd, 8 bitů, bez parity, 1 stop bit."},
  };
  // The zero device case is added only when mknod worked, which needs privilege; otherwise no such
  // node exists.
  if (zeroDevice) {
    cases.push_back({"zero device", at("zero"),
                     at("zero") + " není sériové zařízení (je to zařízení, které není terminál)" + advice});
  }
  for (const Case& c : cases) {
    // SCOPED_TRACE puts the case name into any failure message, since all cases share one EXPECT.
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ExplainDeviceFailure(c.Device, false, system.Roots()), c.Expected);
  }
  close(socketFd);

  // The holder is found in the real /proc.
  HoldingProcess other(pty.SlavePath());
  // Called without roots, so the holder's pid is looked up in the real /proc while the child keeps
  // the pty locked.
  const std::string held = ExplainDeviceFailure(pty.SlavePath(), false);
  // rfind at position 0 checks only that the reason starts with this prefix.
  EXPECT_EQ(held.rfind("Zařízení " + pty.SlavePath() + " používá jiný program (", 0), 0u) << held;
  EXPECT_NE(held.find("PID " + std::to_string(other.Pid())), std::string::npos) << held;
  EXPECT_TRUE(held.ends_with("): ukončete ho a zkuste to znovu.")) << held;
}

TEST(PortDiagnosis, AConsoleIsRefusedByTheLinkAndNamedAsSuchWithoutBeingOpened) {
  FakeSystem system;
  PtyPair pty;
  DeclareConsole(system, pty.SlavePath());
  // The link is built on a serial API over the made-up roots, so it sees the declared console. It
  // must refuse without opening, which PortOpen being false confirms.
  const auto link = std::make_unique<LoggerLink>(platform::MakeSystemSerialApi(system.Roots()));
  EXPECT_EQ(link->OpenLoggerDevice(pty.SlavePath()), LinkFailure);
  EXPECT_FALSE(link->PortOpen());
  EXPECT_EQ(ExplainDeviceFailure(pty.SlavePath(), false, system.Roots()),
            "Zařízení " + pty.SlavePath() +
                " je systémová konzole, program ji neotevře: připojte logger, nebo zadejte správnou cestu v "
                "--device.");
  // The same terminal under its usual roots is no console and opens.
  LoggerLink plain;
  // With default roots the same pty is an ordinary terminal and opens, so the refusal above comes
  // only from the console declaration.
  EXPECT_EQ(plain.OpenLoggerDevice(pty.SlavePath()), LinkOk);
}

// A link that another process keeps turning between a serial device and the console.
class SwappingLink {
public:
  // The thread writes a new symlink beside the link and renames it over the link, so the link
  // always exists and names one target or the other. link_ and stop_ are declared before swapper_,
  // so both are initialized before the thread starts reading them.
  SwappingLink(std::string link, const std::string& first, const std::string& second)
      : link_(std::move(link)), swapper_([this, first, second] {
          const std::string next = link_ + ".next";
          for (bool toFirst = true; !stop_; toFirst = !toFirst) {
            unlink(next.c_str());
            // If the symlink cannot be made, the thread stops swapping, and the destructor's join
            // still returns.
            if (symlink((toFirst ? first : second).c_str(), next.c_str()) != 0) return;
            rename(next.c_str(), link_.c_str());
          }
        }) {}
  // Setting stop_ before join ends the loop at its next check, and join keeps the thread from
  // outliving link_.
  ~SwappingLink() {
    stop_ = true;
    swapper_.join();
  }
  SwappingLink(const SwappingLink&) = delete;
  SwappingLink& operator=(const SwappingLink&) = delete;

private:
  std::string link_;
  std::atomic<bool> stop_{false};
  std::thread swapper_;
};

TEST(PortDiagnosis, ALinkSwappedToTheConsoleDuringTheOpenNeverLeavesTheConsoleOpenLockedOrChanged) {
  FakeSystem system;
  PtyPair serial;
  PtyPair console;  // stands in for the console: declared so in the made-up /sys
  DeclareConsole(system, console.SlavePath());
  // The console gets distinctive settings (9600 Bd, raw plus echo, canonical mode and signals). It
  // is read back so the later comparison uses the values the driver actually kept.
  termios consoleBefore{};
  cfmakeraw(&consoleBefore);
  cfsetspeed(&consoleBefore, B9600);
  consoleBefore.c_lflag |= ECHO | ICANON | ISIG;
  ASSERT_EQ(tcsetattr(console.Slave(), TCSANOW, &consoleBefore), 0);
  ASSERT_EQ(tcgetattr(console.Slave(), &consoleBefore), 0);
  struct stat serialInfo {};
  ASSERT_EQ(stat(serial.SlavePath().c_str(), &serialInfo), 0);

  const std::string link = (system.Top() / "logger").string();
  ASSERT_EQ(symlink(serial.SlavePath().c_str(), link.c_str()), 0);
  const auto api = platform::MakeSystemSerialApi(system.Roots());
  int opened = 0;
  {
    SwappingLink swapping(link, serial.SlavePath(), console.SlavePath());
    // 300 opens race the swapper, and each handle that opens must be the serial pty by device
    // number, never the console.
    for (int run = 0; run < 300; ++run) {
      const platform::SerialHandle handle = api->OpenDevice(link);
      if (handle != platform::InvalidSerialHandle) {
        struct stat info {};
        ASSERT_EQ(fstat(static_cast<int>(handle), &info), 0);
        EXPECT_EQ(info.st_rdev, serialInfo.st_rdev) << "run " << run;
        api->Close(handle);
        ++opened;
      }
      // Whatever the link names at that moment, the reason is either the console refusal or the
      // configuration failure a pty gives.
      const std::string reason = ExplainDeviceFailure(link, false, system.Roots());
      EXPECT_TRUE(reason.find("je systémová konzole") != std::string::npos ||
                  reason.find("nelze nastavit") != std::string::npos)
          << reason;
    }
  }
  // At least one open must have landed on the serial side, or the loop proved nothing.
  EXPECT_GT(opened, 0);
  termios consoleAfter{};
  ASSERT_EQ(tcgetattr(console.Slave(), &consoleAfter), 0);
  // Unchanged speed and line flags show that no open ever wrote the console's settings.
  EXPECT_EQ(cfgetospeed(&consoleAfter), cfgetospeed(&consoleBefore));
  EXPECT_EQ(consoleAfter.c_lflag, consoleBefore.c_lflag);
  EXPECT_EQ(consoleAfter.c_cflag, consoleBefore.c_cflag);
  // Nobody holds it locked.
  const int again = open(console.SlavePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  ASSERT_GE(again, 0);
  // A successful non-blocking exclusive flock shows that no descriptor left from the runs still
  // holds the console locked.
  EXPECT_EQ(flock(again, LOCK_EX | LOCK_NB), 0);
  close(again);
}

TEST(PortDiagnosis, AnErrorWithoutAReasonOfItsOwnGivesACzechReasonWithTheSystemsWordsInParentheses) {
  struct Case {
    int Error;
    std::string Expected;
  };
  const Case cases[] = {
      {EIO, "Zařízení /dev/ttyUSB0 nelze otevřít: zařízení hlásí chybu vstupu a výstupu (" + std::string(std::strerror(EIO)) + ")."},
      {EMFILE, "Zařízení /dev/ttyUSB0 nelze otevřít: je otevřeno příliš mnoho souborů (" +
                   std::string(std::strerror(EMFILE)) + ")."},
      {EPROTO, "Zařízení /dev/ttyUSB0 nelze otevřít: systém otevření odmítl (" + std::string(std::strerror(EPROTO)) + ")."},
  };
  for (const Case& c : cases) {
    // An OpenCheck holding only the Other problem kind and an errno makes ReasonText use its Czech
    // wording for that errno, followed by strerror's text in parentheses. EPROTO has no wording of
    // its own and gets the general refusal.
    platform::OpenCheck check;
    check.Problem = platform::OpenProblem::Other;
    check.Error = c.Error;
    EXPECT_EQ(ReasonText(check, "/dev/ttyUSB0", std::nullopt), c.Expected);
  }
}

TEST(PortDiagnosis, TheAdviceFixesTheRuleThatNamedTheDevice) {
  platform::PortSources sources;
  sources.PortFilePath = "/cfg/ports.conf";
  // Environment[0] is the COM 1 entry, so COM 1 is named by the environment and its advice names
  // TERRGR_COM1.
  sources.Environment[0] = "/nonexistent/env-com1";
  sources.File = platform::ParsePortFile("/cfg/ports.conf", "\nCOM 2 = /nonexistent/file-com2\n");
  // Of the four present devices, the one with the last field set, /dev/ttyS0, is not counted. The
  // other three give the count 3 in the COM 4 reason, and the third of them, /nonexistent/ttyS1,
  // becomes COM 3.
  sources.Present = {{"/nonexistent/by-id/usb-A", "ttyUSB0", true, false},
                     {"/nonexistent/by-id/usb-B", "ttyUSB1", true, false},
                     {"/dev/ttyS0", "ttyS0", false, true},
                     {"/nonexistent/ttyS1", "ttyS1", false, false}};
  struct Case {
    std::string PortText;
    std::string Expected;
  };
  const Case cases[] = {
      {"COM 1",
       "Zařízení /nonexistent/env-com1 neexistuje: připojte logger, nebo nastavte proměnnou TERRGR_COM1 na "
       "jeho zařízení."},
      {"COM 2",
       "Zařízení /nonexistent/file-com2 neexistuje: připojte logger, nebo opravte řádek 2 souboru "
       "/cfg/ports.conf."},
      {"COM 3",
       "Zařízení /nonexistent/ttyS1 neexistuje: připojte logger, nebo přiřaďte COM 3 jeho zařízení "
       "v souboru /cfg/ports.conf řádkem „COM 3 = /dev/…“."},
      {"COM 4",
       "K portu COM 4 nepatří žádné zařízení (nalezených sériových zařízení: 3): připojte logger, nebo "
       "přiřaďte COM 4 jeho zařízení v souboru /cfg/ports.conf řádkem „COM 4 = /dev/…“."},
      {"com 1", "„com 1“ neoznačuje žádný port: zadejte „COM 1“ až „COM 4“."},
  };
  // COM 3 is the third device present that is no console.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.PortText);
    // Each case goes through routing and then explanation, so the advice follows whichever rule
    // chose the device. Lowercase "com 1" names no port at all.
    EXPECT_EQ(ExplainPortFailure(RoutePort(c.PortText, sources), false), c.Expected);
  }
}

TEST(PortDiagnosis, ARouteCarriesThePortFilesBadLinesWhateverTheOutcome) {
  platform::PortSources sources;
  sources.PortFilePath = "/cfg/ports.conf";
  sources.File = platform::ParsePortFile("/cfg/ports.conf", "COM 2 = /dev/ttyUSB0\nCOM2=x\n");
  const PortRoute route = RoutePort("COM 2", sources);
  EXPECT_EQ(route.Mapping.Device, "/dev/ttyUSB0");
  ASSERT_EQ(route.FileProblems.size(), 1u);
  EXPECT_EQ(route.FileProblems[0], "/cfg/ports.conf:2: zařízení „x“ není úplná cesta začínající „/“");
  EXPECT_EQ(RouteText(route), "COM 2: /dev/ttyUSB0 (soubor /cfg/ports.conf, řádek 1)");
}

// Root may open anything, so the permission reasons are found by a child that became nobody.
std::string ReasonAsNobody(const std::string& device) {
  // Without the user nobody, or if the pipe or any step in the child fails, the function returns
  // an empty string, which no expected reason equals.
  const passwd* nobody = getpwnam("nobody");
  if (nobody == nullptr) return "";
  int out[2];
  if (pipe(out) != 0) return "";
  const pid_t child = fork();
  if (child == 0) {
    close(out[0]);
    // Supplementary groups are dropped first and the group is set before the user, because after
    // setuid the child could no longer change its groups.
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0) _exit(2);
    const std::string reason = ExplainDeviceFailure(device, false);
    const bool written = write(out[1], reason.data(), reason.size()) == static_cast<ssize_t>(reason.size());
    // _exit ends the forked child without running the exit handlers and test state it copied from
    // the parent.
    _exit(written ? 0 : 1);
  }
  close(out[1]);
  std::string reason;
  char buffer[512];
  // Reads until end of file, which comes when the child exits and its write end closes.
  for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;)
    reason.append(buffer, static_cast<std::size_t>(n));
  close(out[0]);
  int status = 0;
  waitpid(child, &status, 0);
  // The reason is kept only when the child exited normally with status 0, that is, when it dropped
  // privilege and wrote the whole text.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? reason : "";
}

TEST(PortDiagnosis, APermissionReasonNamesAGroupOnlyWhenThatGroupMayReadAndWrite) {
  // Changing the file's owner and mode and switching to another user both need root.
  if (geteuid() != 0 || getpwnam("nobody") == nullptr) GTEST_SKIP() << "needs root and the user nobody";
  const group* dialout = getgrnam("dialout");
  if (dialout == nullptr) GTEST_SKIP() << "no group dialout on this machine";
  FakeSystem system;
  // The top directory must be searchable by nobody, so that the open fails on the device's own
  // permissions and not on the path.
  std::filesystem::permissions(system.Top(), std::filesystem::perms(0755));
  const std::string device = (system.Top() / "ttyUSB0").string();
  FakeSystem::Write(device, "");
  struct Case {
    gid_t Group;
    mode_t Mode;
    std::string Expected;
  };
  const std::string start = "Nemáte právo otevřít " + device;
  // Group dialout is named only with 0660, where the group may both read and write. 0640 lets the
  // group only read, so it gets the same root-only answer as 0600 with group root, and 0000 gets
  // the administrator-only answer.
  const Case cases[] = {
      {dialout->gr_gid, 0660,
       start + ": přidejte se do skupiny dialout (sudo usermod -aG dialout $USER) a přihlaste se znovu."},
      {0, 0600,
       start +
           ": číst a zapisovat do něj smí jen uživatel root; požádejte správce, aby zařízení patřilo skupině "
           "dialout s právem čtení a zápisu."},
      {dialout->gr_gid, 0640,
       start +
           ": číst a zapisovat do něj smí jen uživatel root; požádejte správce, aby zařízení patřilo skupině "
           "dialout s právem čtení a zápisu."},
      {0, 0000, start + ": číst a zapisovat do něj nesmí nikdo kromě správce systému."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Mode);
    // Each case sets owner root, the group and the mode afresh on the same file before asking as
    // nobody.
    ASSERT_EQ(chown(device.c_str(), 0, c.Group), 0);
    ASSERT_EQ(chmod(device.c_str(), c.Mode), 0);
    EXPECT_EQ(ReasonAsNobody(device), c.Expected);
  }
}

}  // namespace
}  // namespace logger
