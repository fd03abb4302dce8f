// The serial link over a pseudo-terminal: which port texts name a port, exclusive access, the steps
// of the open, the 600 ms receive bound and the pause after each sent byte.

#include <fcntl.h>
#include <sys/file.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "logger/Unit5.h"
#include "platform/serial/SerialApi.h"
#include "platform/serial/posix/LineDefinition.h"
#include "tests/support/PtyPair.h"
#include "tests/support/ReceiveTimeout.h"
#include "tests/support/SystemSerialCalls.h"

namespace logger {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testsupport::ExpectReceiveTimesOutLeavingTheDestination;
using testsupport::PtyPair;
using testsupport::ScopedEnv;

// A negative handle short-circuits before fcntl; F_GETFD fails with −1 on a descriptor that is
// already closed.
bool DescriptorIsOpen(platform::SerialHandle fd) {
  return fd >= 0 && fcntl(static_cast<int>(fd), F_GETFD) != -1;
}

// The real calls, with one open step made to fail on demand and a record of what was called.
class RecordingSerialApi final : public testsupport::SystemSerialCalls {
public:
  // The steps are listed in the order the open makes them (see the cases at 920); None lets every
  // step through.
  enum class Step { None, QueueSizes, ReadLineState, ApplyLineDefinition, WriteLineState, Timeouts };

  // The log is shared, so the test can still read it after the link has taken ownership of the API
  // object.
  struct Log {
    std::vector<std::string> Calls;
    // Opened is set even when a later step fails, so the test can check that the descriptor stays
    // open until the port is closed.
    platform::SerialHandle Opened = platform::InvalidSerialHandle;
    std::vector<platform::SerialHandle> Closed;
    // LastWriteEnd is taken after each write, whether it succeeded or not, so the pause after a
    // write is measured without the write's own time.
    Clock::time_point LastWriteEnd;
  };

  RecordingSerialApi(Step failing, std::shared_ptr<Log> log, bool failWrites = false)
      : failing_(failing), log_(std::move(log)), failWrites_(failWrites) {}

  platform::SerialHandle OpenDevice(const std::string& path) override {
    log_->Calls.push_back("open");
    log_->Opened = SystemSerialCalls::OpenDevice(path);
    return log_->Opened;
  }
  bool SetQueueSizes(platform::SerialHandle h, std::size_t in, std::size_t out) override {
    // Each configuration step first logs its name through Fails. The failing step returns false
    // without reaching the system, so the call list ends with the step that failed.
    return !Fails(Step::QueueSizes, "queues") && SystemSerialCalls::SetQueueSizes(h, in, out);
  }
  bool ReadLineState(platform::SerialHandle h, platform::LineState& s) override {
    return !Fails(Step::ReadLineState, "read state") && SystemSerialCalls::ReadLineState(h, s);
  }
  bool ApplyLineDefinition(std::string_view d, platform::LineState& s) override {
    return !Fails(Step::ApplyLineDefinition, "apply definition") && SystemSerialCalls::ApplyLineDefinition(d, s);
  }
  bool WriteLineState(platform::SerialHandle h, const platform::LineState& s) override {
    return !Fails(Step::WriteLineState, "write state") && SystemSerialCalls::WriteLineState(h, s);
  }
  bool SetTimeouts(platform::SerialHandle h, const platform::SerialTimeouts& t) override {
    return !Fails(Step::Timeouts, "timeouts") && SystemSerialCalls::SetTimeouts(h, t);
  }
  bool WriteByte(platform::SerialHandle h, std::uint8_t b) override {
    // When writes are made to fail, the real write is skipped entirely and nothing reaches the
    // line.
    const bool written = !failWrites_ && SystemSerialCalls::WriteByte(h, b);
    log_->LastWriteEnd = Clock::now();
    return written;
  }
  void Close(platform::SerialHandle h) override {
    // The handle is recorded before it is closed so the test can match it against Opened.
    log_->Closed.push_back(h);
    SystemSerialCalls::Close(h);
  }

private:
  // Logs the call; true when this is the step made to fail.
  bool Fails(Step step, const char* name) {
    log_->Calls.emplace_back(name);
    return step == failing_;
  }

  Step failing_;
  std::shared_ptr<Log> log_;
  bool failWrites_;
};

TEST(LoggerLink, OnlyTheFourPortTextsNameAPortAndTheyFollowTheEnvironment) {
  PtyPair pty;
  // Only the exact text "COM 3" opens the slave; other case, missing space, surrounding spaces and
  // numbers 0 and 5 give no device path.
  const ScopedEnv com3("TERRGR_COM3", pty.SlavePath());
  for (const char* text : {"COM3", "com 3", "COM 5", "COM 0", "", " COM 3", "COM 3 "}) {
    EXPECT_FALSE(DevicePathForPort(text).has_value()) << '"' << text << '"';
    LoggerLink link;
    EXPECT_EQ(link.OpenLoggerPort(text), LinkFailure) << '"' << text << '"';
    EXPECT_FALSE(link.PortOpen()) << '"' << text << '"';
  }
  LoggerLink link;
  EXPECT_EQ(link.OpenLoggerPort("COM 3"), LinkOk);
  EXPECT_TRUE(link.PortOpen());
}

TEST(LoggerLink, AnEmptyEnvironmentEntryLeavesThePortToTheUsersPortFile) {
  // mkdtemp replaces the XXXXXX in place, so the pattern must be a writable array.
  char pattern[] = "/tmp/terrgr-link-cfg-XXXXXX";
  const std::string config = mkdtemp(pattern);
  std::filesystem::create_directories(config + "/terramigraph");
  std::ofstream(config + "/terramigraph/ports.conf") << "COM 2 = /nonexistent/from-port-file\n";
  // The user's port file is read from terramigraph/ports.conf under XDG_CONFIG_HOME, here the
  // temporary directory.
  const ScopedEnv home("XDG_CONFIG_HOME", config);
  {
    // An empty variable counts as unset, so the port file's entry is used; a set variable takes
    // priority over it.
    const ScopedEnv empty("TERRGR_COM2", "");
    // DevicePathForPort only resolves the text, so a path that does not exist still shows which
    // source supplied it.
    EXPECT_EQ(DevicePathForPort("COM 2"), "/nonexistent/from-port-file");
  }
  {
    const ScopedEnv set("TERRGR_COM2", "/nonexistent/from-environment");
    EXPECT_EQ(DevicePathForPort("COM 2"), "/nonexistent/from-environment");
  }
  std::filesystem::remove_all(config);
}

TEST(LoggerLink, OpenFailsWithNothingLeftOpenWhenTheDeviceCannotBeHad) {
  PtyPair pty;
  // The exclusive lock held here makes the link's open fail for the case "held by another opener".
  const int holder = open(pty.SlavePath().c_str(), O_RDWR | O_NOCTTY);
  ASSERT_EQ(flock(holder, LOCK_EX | LOCK_NB), 0);
  // The multiplexer under a name of no system folder: only its device numbers tell what it is.
  const std::filesystem::path multiplexerLink =
      std::filesystem::temp_directory_path() / ("terrgr-ptmx-" + std::to_string(getpid()));
  // create_symlink throws if the path exists, so any link left over under the same name is removed
  // first.
  std::filesystem::remove(multiplexerLink);
  std::filesystem::create_symlink("/dev/ptmx", multiplexerLink);
  struct Case {
    const char* what;
    std::string path;
  };
  const Case cases[] = {
      {"held by another opener", pty.SlavePath()},
      {"no such device", "/nonexistent/terrgr-link-test"},
      {"not a terminal", "/dev/null"},
      {"the pseudo-terminal multiplexer, a new master at every open", "/dev/ptmx"},
      {"a link to the multiplexer", multiplexerLink.string()},
  };
  for (const Case& c : cases) {
    auto log = std::make_shared<RecordingSerialApi::Log>();
    LoggerLink link(std::make_unique<RecordingSerialApi>(RecordingSerialApi::Step::None, log));
    EXPECT_EQ(link.OpenLoggerDevice(c.path), LinkFailure) << c.what;
    EXPECT_FALSE(link.PortOpen()) << c.what;
    // Every case fails in the open itself, so no configuration step runs after it.
    EXPECT_EQ(log->Calls, std::vector<std::string>{"open"}) << c.what;
  }
  close(holder);
  std::filesystem::remove(multiplexerLink);
}

// Within a run a COM number that reached a device through the automatic rule keeps meaning it: while
// it is gone the open fails naming it instead of taking the port the rule now gives the number; once
// it is back it is that number's port again. A device the user names (variable, port file) is taken
// as named.
TEST(LoggerLink, AComNumberKeepsTheDeviceItReachedAndNamesItWhenItIsGone) {
  PtyPair adapter;
  PtyPair other;
  // Each entry uses the path as both fields; the link asks the callback at every open, so
  // reassigning sources in the loop changes what the next open sees.
  auto present = [](std::vector<std::string> paths) {
    platform::PortSources sources;
    for (auto& path : paths) sources.Present.push_back({path, path, true, false});
    return sources;
  };
  platform::PortSources sources = present({adapter.SlavePath()});
  LoggerLink link(platform::MakeSystemSerialApi(), [&sources] { return sources; });
  // This first open binds COM 1 to the adapter for the rest of the run.
  ASSERT_EQ(link.OpenLoggerPort("COM 1"), LinkOk);
  EXPECT_EQ(link.DevicePath(), adapter.SlavePath());
  link.CloseLoggerPort();

  struct Case {
    const char* what;
    platform::PortSources sources;
    std::optional<std::string> opened;  // nothing: the open fails naming the adapter
  };
  platform::PortSources named = present({other.SlavePath()});
  // Environment[0] gives the user's own device for COM 1, and the case with it expects that device
  // to be opened.
  named.Environment[0] = other.SlavePath();
  const Case cases[] = {
      {"the adapter gone, another port present", present({other.SlavePath()}), std::nullopt},
      {"no port present at all", present({}), std::nullopt},
      {"the adapter back behind another port", present({other.SlavePath(), adapter.SlavePath()}), adapter.SlavePath()},
      {"the user names another port", named, other.SlavePath()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sources = c.sources;
    EXPECT_EQ(link.OpenLoggerPort("COM 1"), c.opened ? LinkOk : LinkFailure);
    EXPECT_EQ(link.PortOpen(), c.opened.has_value());
    if (c.opened) {
      EXPECT_EQ(link.DevicePath(), *c.opened);
      EXPECT_FALSE(link.MissingDevice());
      link.CloseLoggerPort();
    } else {
      // A failed open names the adapter COM 1 first reached, not the port now present.
      EXPECT_EQ(link.MissingDevice(), adapter.SlavePath());
    }
  }
}

TEST(LoggerLink, AnOpenPortKeepsEveryOtherOpenerOut) {
  PtyPair pty;
  LoggerLink first;
  ASSERT_EQ(first.OpenLoggerDevice(pty.SlavePath()), LinkOk);
  LoggerLink second;
  // While the first link holds the port, a second opener fails; once it is closed the same link
  // can open it.
  EXPECT_EQ(second.OpenLoggerDevice(pty.SlavePath()), LinkFailure);
  EXPECT_FALSE(second.PortOpen());
  first.CloseLoggerPort();
  EXPECT_EQ(second.OpenLoggerDevice(pty.SlavePath()), LinkOk);
}

TEST(LoggerLink, OpenSetsRawLineAt1200Baud8N1) {
  PtyPair pty;
  termios t{};
  tcgetattr(pty.Slave(), &t);
  // The slave is first set to cooked mode with echo, parity, two stop bits and 9600 baud, so each
  // check below shows the open overwriting a setting.
  t.c_lflag |= ICANON | ECHO;
  t.c_cflag |= PARENB | CSTOPB;
  cfsetospeed(&t, B9600);
  tcsetattr(pty.Slave(), TCSANOW, &t);

  LoggerLink link;
  ASSERT_EQ(link.OpenLoggerDevice(pty.SlavePath()), LinkOk);
  tcgetattr(pty.Slave(), &t);
  EXPECT_EQ(cfgetospeed(&t), static_cast<speed_t>(B1200));
  EXPECT_EQ(cfgetispeed(&t), static_cast<speed_t>(B1200));
  EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
  EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB), 0u);
  // Raw mode here means no canonical input, no echo and no signal characters.
  EXPECT_EQ(t.c_lflag & (ICANON | ECHO | ISIG), 0u);
}

TEST(LoggerLink, AFailedConfigurationStepStopsTheOpenButLeavesThePortOpenUntilClosed) {
  using Step = RecordingSerialApi::Step;
  struct Case {
    Step failing;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      {Step::QueueSizes, {"open", "queues"}},
      {Step::ReadLineState, {"open", "queues", "read state"}},
      {Step::ApplyLineDefinition, {"open", "queues", "read state", "apply definition"}},
      {Step::WriteLineState, {"open", "queues", "read state", "apply definition", "write state"}},
      {Step::Timeouts,
       {"open", "queues", "read state", "apply definition", "write state", "timeouts"}},
  };
  for (const Case& c : cases) {
    // The failing step's name is the last expected call, and it labels each case.
    const std::string what = c.calls.back();
    PtyPair pty;
    auto log = std::make_shared<RecordingSerialApi::Log>();
    LoggerLink link(std::make_unique<RecordingSerialApi>(c.failing, log));
    EXPECT_EQ(link.OpenLoggerDevice(pty.SlavePath()), LinkFailure) << what;
    // The open reports failure yet the handle stays open and owned by the link until
    // CloseLoggerPort closes it exactly once.
    EXPECT_TRUE(link.PortOpen()) << what;
    EXPECT_EQ(log->Calls, c.calls) << what;
    EXPECT_TRUE(DescriptorIsOpen(log->Opened)) << what;
    EXPECT_TRUE(log->Closed.empty()) << what;

    link.CloseLoggerPort();
    EXPECT_FALSE(link.PortOpen()) << what;
    EXPECT_EQ(log->Closed, std::vector<platform::SerialHandle>{log->Opened}) << what;
    EXPECT_FALSE(DescriptorIsOpen(log->Opened)) << what;
  }
}

TEST(LoggerLink, ReceiveOnAPartlyConfiguredPortStillEndsAfter600Ms) {
  PtyPair pty;
  // Back to a cooked line: a byte without a line end would never be handed to a blocking reader.
  termios t{};
  // Because reading the line state fails, the open never makes the line raw, and in cooked mode a
  // byte without a line end never reaches a reader. The 600 ms bound must therefore hold without
  // the line's own timeouts.
  tcgetattr(pty.Slave(), &t);
  t.c_lflag |= ICANON;
  tcsetattr(pty.Slave(), TCSANOW, &t);
  auto log = std::make_shared<RecordingSerialApi::Log>();
  LoggerLink link(
      std::make_unique<RecordingSerialApi>(RecordingSerialApi::Step::ReadLineState, log));
  ASSERT_EQ(link.OpenLoggerDevice(pty.SlavePath()), LinkFailure);
  // Byte 7 with no line end stays held in the cooked line's buffer.
  pty.Send(7);

  ExpectReceiveTimesOutLeavingTheDestination(link);
}

TEST(LoggerLink, ReceiveFailsAfter600MsOfSilenceAndLeavesTheDestination) {
  PtyPair pty;
  LoggerLink link;
  ASSERT_EQ(link.OpenLoggerDevice(pty.SlavePath()), LinkOk);
  ExpectReceiveTimesOutLeavingTheDestination(link);
}

TEST(LoggerLink, QueuedBytesComeBackAtOnceInOrderAndNoneIsDropped) {
  PtyPair pty;
  LoggerLink link;
  ASSERT_EQ(link.OpenLoggerDevice(pty.SlavePath()), LinkOk);
  pty.Send(76);
  pty.Send(13);
  // Waiting until both bytes are queued keeps the first receive from waiting on the line.
  pty.WaitUntilQueued(2);
  std::uint8_t first = 0;
  std::uint8_t second = 0;
  const auto start = Clock::now();
  EXPECT_EQ(link.ReceiveByte(first), LinkOk);
  EXPECT_LT(Clock::now() - start, 300ms);  // well inside the 600 ms bound: nothing was waited for
  std::this_thread::sleep_for(50ms);        // a byte nobody reads for a while stays queued
  EXPECT_EQ(link.ReceiveByte(second), LinkOk);
  EXPECT_EQ(first, 76);
  EXPECT_EQ(second, 13);
}

TEST(LoggerLink, ReceiveReturnsAByteThatArrivesDuringTheWait) {
  PtyPair pty;
  LoggerLink link;
  ASSERT_EQ(link.OpenLoggerDevice(pty.SlavePath()), LinkOk);
  std::thread sender([&pty] {
    std::this_thread::sleep_for(100ms);
    pty.Send(200);
  });
  std::uint8_t dest = 0;
  EXPECT_EQ(link.ReceiveByte(dest), LinkOk);
  EXPECT_EQ(dest, 200);
  sender.join();
}

TEST(LoggerLink, DiscardInputDropsWhatIsWaitingAndNothingLater) {
  PtyPair pty;
  LoggerLink link;
  ASSERT_EQ(link.OpenLoggerDevice(pty.SlavePath()), LinkOk);
  pty.Send(1);
  pty.Send(2);
  // Both bytes must be queued before the discard; a byte arriving after it would still be
  // received.
  pty.WaitUntilQueued(2);
  link.DiscardInput();
  pty.Send(3);
  std::uint8_t dest = 0;
  EXPECT_EQ(link.ReceiveByte(dest), LinkOk);
  EXPECT_EQ(dest, 3);
}

TEST(LoggerLink, SendWritesTheByteThenPausesAtLeast30MsFromTheEndOfTheWrite) {
  PtyPair pty;
  auto log = std::make_shared<RecordingSerialApi::Log>();
  LoggerLink link(std::make_unique<RecordingSerialApi>(RecordingSerialApi::Step::None, log));
  ASSERT_EQ(link.OpenLoggerDevice(pty.SlavePath()), LinkOk);
  // Zero is included so a zero byte is checked like any other.
  for (const std::uint8_t byte : std::vector<std::uint8_t>{28, 44, 0}) {
    EXPECT_EQ(link.SendByte(byte), LinkOk);
    // The pause is measured from the end of the write, so 30 ms must pass after the write itself
    // returns.
    EXPECT_GE(Clock::now() - log->LastWriteEnd, 30ms);
    EXPECT_EQ(pty.Take(100ms), std::optional<std::uint8_t>(byte));
  }
}

TEST(LoggerLink, AFailedWriteReturnsAtOnceWithoutThePause) {
  PtyPair pty;
  auto log = std::make_shared<RecordingSerialApi::Log>();
  LoggerLink link(std::make_unique<RecordingSerialApi>(RecordingSerialApi::Step::None, log, true));
  ASSERT_EQ(link.OpenLoggerDevice(pty.SlavePath()), LinkOk);
  const auto start = Clock::now();
  EXPECT_EQ(link.SendByte(28), LinkFailure);
  // A failed write returns without the 30 ms pause.
  EXPECT_LT(Clock::now() - start, 30ms);
}

TEST(LoggerLink, AfterAFailedOpenSendAndReceiveFailAtOnce) {
  LoggerLink link;
  ASSERT_EQ(link.OpenLoggerPort("COM 5"), LinkFailure);
  std::uint8_t dest = 5;
  const auto start = Clock::now();
  EXPECT_EQ(link.SendByte(28), LinkFailure);
  EXPECT_EQ(link.ReceiveByte(dest), LinkFailure);
  EXPECT_LT(Clock::now() - start, 30ms);
  // Neither call waits on a link that never opened, and the destination keeps its earlier value.
  EXPECT_EQ(dest, 5);
}

TEST(LoggerLink, AfterTheOtherEndHangsUpReceiveAndSendFailInsteadOfWaiting) {
  PtyPair pty;
  LoggerLink link;
  ASSERT_EQ(link.OpenLoggerDevice(pty.SlavePath()), LinkOk);
  // Closing the master hangs up the line; returning in under 500 ms, inside the 600 ms bound,
  // shows the hang-up was noticed rather than waited out.
  pty.CloseMaster();
  std::uint8_t dest = 9;
  const auto start = Clock::now();
  EXPECT_EQ(link.ReceiveByte(dest), LinkFailure);
  EXPECT_LT(Clock::now() - start, 500ms);  // noticed, not waited out
  EXPECT_EQ(dest, 9);
  EXPECT_EQ(link.SendByte(28), LinkFailure);
}

TEST(LineDefinition, UnreadableTextsAreRefusedAndLeaveTheStateAlone) {
  for (const char* text : {"", "baud=1201 parity=n data=8 stop=1", "baud=1200 parity=x",
                           "data=9", "stop=3", "baud", "speed=1200"}) {
    termios t{};
    // The state starts at seven data bits with parity, so any partial change made before a refusal
    // would show in c_cflag.
    t.c_cflag = CS7 | PARENB;
    const termios before = t;
    EXPECT_FALSE(platform::ApplyLineDefinitionText(text, t)) << '"' << text << '"';
    EXPECT_EQ(t.c_cflag, before.c_cflag) << '"' << text << '"';
  }
}

}  // namespace
}  // namespace logger
