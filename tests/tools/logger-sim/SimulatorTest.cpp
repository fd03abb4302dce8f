// The simulated logger, seen from the PC side of its pseudo-terminal with plain POSIX calls.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "logger/Encodings.h"
#include "logger/SettingsUpload.h"
#include "tools/logger-sim/CampaignText.h"
#include "tools/logger-sim/Simulator.h"

// This environment is handed on to the spawned program by posix_spawn.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// This byte asks for a read-out; the answers below begin with 76 when the logger accepts it.
constexpr std::uint8_t ReadoutRequest = 28;

// The PC end of the line: the slave opened in raw mode.
class PcSide {
public:
  // O_NOCTTY keeps the test process from taking the pseudo-terminal as its controlling terminal.
  // Raw mode turns off echo and line editing, so every byte passes unchanged in both directions.
  // If the open fails, fd_ stays negative and IsOpen reports it.
  explicit PcSide(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY)) {
    if (fd_ < 0) return;
    termios tio{};
    ::tcgetattr(fd_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(fd_, TCSANOW, &tio);
  }
  // Closing the slave ends a session, and the read-out test relies on this to open three fresh
  // sessions.
  ~PcSide() {
    if (fd_ >= 0) ::close(fd_);
  }
  // Copying is deleted because two copies would close the same descriptor.
  PcSide(const PcSide&) = delete;
  PcSide& operator=(const PcSide&) = delete;

  [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }

  void Send(const Bytes& bytes) {
    // It writes one byte per call. A failed ASSERT here returns only from Send, and the test goes
    // on with the remaining checks.
    for (const std::uint8_t b : bytes) ASSERT_EQ(::write(fd_, &b, 1), 1);
  }

  // Everything that arrives until the line stays quiet for a while (or reports a hang-up).
  Bytes ReadUntilQuiet(std::chrono::milliseconds quiet = 300ms) {
    Bytes got;
    while (true) {
      pollfd p{fd_, POLLIN, 0};
      // A zero from poll means the quiet period ran out and a negative value means an error; both
      // end the read with what has arrived so far.
      if (::poll(&p, 1, static_cast<int>(quiet.count())) <= 0) return got;
      std::uint8_t buffer[256];
      const ssize_t n = ::read(fd_, buffer, sizeof buffer);
      // When the simulator closes its end, poll wakes and read gives 0 or an error, which is
      // recorded for SawHangUp.
      if (n <= 0) {
        hungUp_ = true;
        return got;
      }
      got.insert(got.end(), buffer, buffer + n);
    }
  }

  [[nodiscard]] bool SawHangUp() const { return hungUp_; }

private:
  int fd_ = -1;
  bool hungUp_ = false;
};

Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// The worked example of the coarse sample table: sensors 3 and 4, five one-byte samples.
sim::Campaign SmallCampaign() {
  sim::Campaign c;
  // Mode 28 is 4 + 8 for sensors 3 and 4, plus 16 for one-byte samples.
  c.Mode = 28;
  c.Start = 1669507;
  c.Interval = 300;
  c.Samples = 5;
  // The block sums to 10 + 20 + 255 + 0 + 127 = 412, the sum the read-out answer carries.
  c.Block = {0x0A, 0x14, 0xFF, 0x00, 0x7F};
  c.Battery = 356;
  return c;
}

// Sensors 1 and 3 with coarse samples every 15 minutes; BuildSettingsFrame must turn these into
// WorkedFrame.
logger::LoggerSettings WorkedSettings() {
  logger::LoggerSettings s;
  s.SensorOn = {true, false, true, false};
  s.Coarse = true;
  s.Interval = 15;
  s.ClockStamp = 12203407;
  s.StartStamp = 12203430;
  return s;
}

// The frame of the worked upload example; its sum is 823.
const logger::SettingsFrame WorkedFrame = {186, 53, 143, 186, 53, 166, 0, 15, 21, 3, 55};

TEST(SimulatorReadout, AnswerIsHeaderBlockSumAndBatteryOfTheCampaign) {
  sim::Campaign c = SmallCampaign();
  c.Fault = true;
  // Multi-byte fields are big-endian. The start is 25·65536 + 121·256 + 131 = 1669507 and the
  // interval is 1·256 + 44 = 300. The first byte is mode 28 plus 64 for the fault flag.
  const Bytes expected = {92, 25, 121, 131, 1, 44, 0, 5,   // mode 28 + fault 64, start, interval, count
                          0x0A, 0x14, 0xFF, 0x00, 0x7F,    // block
                          0, 1, 156,                       // 412
                          1, 100};                         // 356
  EXPECT_EQ(sim::Simulator::ReadoutAnswer(c), expected);
}

TEST(SimulatorReadout, GeneratedBlockHoldsWholeRowsOfPlausibleReadingsAndItsSum) {
  struct Case {
    std::uint8_t Mode;
    std::uint16_t Samples;
  };
  // Mode 7 has three fine sensors with 288 samples, a multiple of 3. 1|8|16 has two coarse sensors
  // with 10 samples. 15 has four fine sensors with 4 samples. No block is given, so the answer's
  // block is generated.
  for (const Case k : {Case{7, 288}, Case{1 | 8 | 16, 10}, Case{15, 4}}) {
    SCOPED_TRACE(int(k.Mode));
    sim::Campaign c;
    c.Mode = k.Mode;
    c.Samples = k.Samples;
    const Bytes answer = sim::Simulator::ReadoutAnswer(c);
    const bool coarse = (k.Mode & 16) != 0;
    // A coarse sample is one byte and a fine one two, so 288 fine samples make a 576-byte block.
    const std::size_t blockSize = coarse ? k.Samples : 2u * k.Samples;
    // The answer is 8 header bytes, then the block, a 3-byte sum and a 2-byte battery value.
    ASSERT_EQ(answer.size(), 8 + blockSize + 5);
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < blockSize; ++i) sum += answer[8 + i];
    // The 3-byte field right after the block must equal the plain byte sum of the block.
    EXPECT_EQ(logger::Join24(answer[8 + blockSize], answer[9 + blockSize], answer[10 + blockSize]),
              static_cast<std::int32_t>(sum));
    for (std::size_t i = 0; i < k.Samples; ++i) {
      // Every sample, decoded by its resolution, must give a reading strictly between 5 and 60.
      const double reading = coarse ? logger::CoarseReading(answer[8 + i])
                                    : logger::FineReading(logger::Join16(answer[8 + 2 * i], answer[9 + 2 * i]));
      EXPECT_GT(reading, 5.0);
      EXPECT_LT(reading, 60.0);
    }
  }
}

TEST(SimulatorReadout, AnswersEveryRequestOverFreshOpensOfTheSlaveAndIgnoresOtherBytes) {
  sim::Simulator simulator(SmallCampaign());
  simulator.Start();
  const Bytes expected = Concat({{76}, sim::Simulator::ReadoutAnswer(SmallCampaign())});
  // Each session opens the slave anew, so the simulator must keep serving after the PC side closes
  // and reopens.
  for (int session = 0; session < 3; ++session) {
    PcSide pc(simulator.SlavePath());
    ASSERT_TRUE(pc.IsOpen());
    // Bytes other than the read-out request get no answer within 100 ms.
    pc.Send({0, 27, 'x'});
    EXPECT_TRUE(pc.ReadUntilQuiet(100ms).empty());
    pc.Send({ReadoutRequest});
    EXPECT_EQ(pc.ReadUntilQuiet(), expected) << "session " << session;
  }
  // Three sessions send four bytes each: the three ignored bytes and the request.
  EXPECT_EQ(simulator.ReceivedBytes().size(), 12u);
}

TEST(SimulatorFaults, EachFaultShapesTheReadoutAnswer) {
  const sim::Campaign c = SmallCampaign();
  const Bytes answer = sim::Simulator::ReadoutAnswer(c);
  const Bytes header(answer.begin(), answer.begin() + 8);
  Bytes wrongSum = answer;
  // The sum bytes sit at offsets 13 to 15; raising the last one from 156 to 157 makes 413.
  wrongSum[15] = 157;  // 413
  Bytes oversized = header;
  // With this count, only the header follows the accept byte, as the oversized case expects.
  oversized[6] = 0x40;  // 16385 one-byte samples
  oversized[7] = 0x01;

  struct Case {
    const char* Name;
    sim::Faults Faults;
    Bytes Expected;
  };
  // A reply fault sends only that byte, even when it is 0. The silent-after faults stop after the
  // header plus the given number of block bytes.
  const Case cases[] = {
      {"reply 108", sim::Faults{.ReadoutReply = 108}, {108}},
      {"reply 0", sim::Faults{.ReadoutReply = 0}, {0}},
      {"silent", sim::Faults{.Silent = true}, {}},
      {"silent after 3", sim::Faults{.SilentAfterBlockBytes = 3}, Concat({{76}, header, {0x0A, 0x14, 0xFF}})},
      {"silent after 0", sim::Faults{.SilentAfterBlockBytes = 0}, Concat({{76}, header})},
      {"wrong sum", sim::Faults{.WrongSum = true}, Concat({{76}, wrongSum})},
      {"oversized header", sim::Faults{.OversizedHeader = true}, Concat({{76}, oversized})},
  };
  sim::Simulator simulator(c);
  simulator.Start();
  // One PcSide serves all cases, so each answer is read in full before the next request is sent.
  PcSide pc(simulator.SlavePath());
  for (const Case& k : cases) {
    SCOPED_TRACE(k.Name);
    simulator.SetFaults(k.Faults);
    pc.Send({ReadoutRequest});
    EXPECT_EQ(pc.ReadUntilQuiet(), k.Expected);
  }
  // Every fault holds only until it is changed.
  simulator.SetFaults({});
  pc.Send({ReadoutRequest});
  EXPECT_EQ(pc.ReadUntilQuiet(), Concat({{76}, answer}));
}

TEST(SimulatorFaults, OversizedHeaderOfFineSamplesAnnouncesMoreThan16384Bytes) {
  sim::Campaign c = SmallCampaign();
  // Mode 3 is sensors 1 and 2 with two-byte samples, so the announced count is doubled to get the
  // block size.
  c.Mode = 3;
  sim::Simulator simulator(c, sim::Faults{.OversizedHeader = true});
  simulator.Start();
  PcSide pc(simulator.SlavePath());
  pc.Send({ReadoutRequest});
  const Bytes got = pc.ReadUntilQuiet();
  // Only the accept byte and the 8-byte header arrive, 9 bytes in all.
  ASSERT_EQ(got.size(), 9u);
  EXPECT_GT(2u * logger::Join16(got[7], got[8]), 16384u);
}

TEST(SimulatorFaults, HangUpDeliversTheBytesBeforeItThenClosesTheLineForGood) {
  const sim::Campaign c = SmallCampaign();
  sim::Simulator simulator(c, sim::Faults{.HangUpAfterBlockBytes = 2});
  simulator.Start();
  {
    PcSide pc(simulator.SlavePath());
    pc.Send({ReadoutRequest});
    const Bytes answer = sim::Simulator::ReadoutAnswer(c);
    // The two-second wait allows time for the hang-up. The line carries 76, then the 8-byte header
    // and the first two block bytes, 10 answer bytes in all.
    EXPECT_EQ(pc.ReadUntilQuiet(2s), Concat({{76}, Bytes(answer.begin(), answer.begin() + 10)}));
    EXPECT_TRUE(pc.SawHangUp());
  }
  // The hang-up is still reported after the PC side has closed, so it lasts.
  EXPECT_TRUE(simulator.HasHungUp());
}

TEST(SimulatorFaults, SetupRequestGetsTheFaultReplyAndNoFrameIsTaken) {
  // Both refusal replies behave alike: the reply byte alone answers the request, and a frame sent
  // afterwards is neither recorded nor applied, so the campaign keeps mode 28.
  for (const std::uint8_t reply : {std::uint8_t{13}, std::uint8_t{109}}) {
    sim::Simulator simulator(SmallCampaign(), sim::Faults{.UploadReply = reply});
    simulator.Start();
    PcSide pc(simulator.SlavePath());
    pc.Send({logger::SetupRequest});
    EXPECT_EQ(pc.ReadUntilQuiet(), Bytes{reply});
    pc.Send(Bytes(WorkedFrame.begin(), WorkedFrame.end()));
    // The wait gives the simulator time to read the frame before anything is checked.
    pc.ReadUntilQuiet(100ms);
    EXPECT_TRUE(simulator.ReceivedFrames().empty());
    EXPECT_EQ(simulator.CurrentCampaign().Mode, 28);
  }
}

TEST(SimulatorFaults, SilentLoggerIgnoresTheSetupRequestToo) {
  sim::Simulator simulator(SmallCampaign(), sim::Faults{.Silent = true});
  simulator.Start();
  PcSide pc(simulator.SlavePath());
  pc.Send({logger::SetupRequest});
  EXPECT_TRUE(pc.ReadUntilQuiet().empty());
}

TEST(SimulatorUpload, GoodFrameIsRecordedAndTheCampaignFollowsIt) {
  sim::Simulator simulator(SmallCampaign());
  simulator.Start();
  PcSide pc(simulator.SlavePath());
  pc.Send({logger::SetupRequest});
  // 77 accepts the setup request, and the frame is sent only after it.
  EXPECT_EQ(pc.ReadUntilQuiet(), Bytes{77});
  const logger::SettingsFrame frame = logger::BuildSettingsFrame(WorkedSettings());
  // This confirms the builder produces the same frame as the one written out by hand.
  ASSERT_EQ(frame, WorkedFrame);
  pc.Send(Bytes(frame.begin(), frame.end()));
  pc.ReadUntilQuiet(100ms);

  const auto frames = simulator.ReceivedFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].Bytes, WorkedFrame);
  EXPECT_TRUE(frames[0].SumMatches);

  const sim::Campaign c = simulator.CurrentCampaign();
  EXPECT_EQ(c.Mode, 21);
  EXPECT_EQ(c.Start, 12203430);
  EXPECT_EQ(c.Interval, 15);
  EXPECT_FALSE(c.Fault);
  // Samples are generated for the new campaign: at least 8, and an even number because mode 21 has
  // two sensors.
  EXPECT_GE(c.Samples, 8);
  EXPECT_EQ(c.Samples % 2, 0) << "whole rows of the two sensors";

  // The next read-out reports the uploaded campaign.
  pc.Send({ReadoutRequest});
  const Bytes got = pc.ReadUntilQuiet();
  ASSERT_GE(got.size(), 9u);
  EXPECT_EQ(got, Concat({{76}, sim::Simulator::ReadoutAnswer(c)}));
  // Bytes 1 to 6 are the new mode, start stamp and interval, exactly as the frame carried them.
  EXPECT_EQ(Bytes(got.begin() + 1, got.begin() + 7), (Bytes{21, 186, 53, 166, 0, 15}));
}

TEST(SimulatorUpload, FrameWithAWrongSumIsRecordedAsBadAndChangesNothing) {
  sim::Simulator simulator(SmallCampaign());
  simulator.Start();
  PcSide pc(simulator.SlavePath());
  logger::SettingsFrame frame = WorkedFrame;
  // The stored sum becomes 3·256 + 56 = 824, against the computed 823.
  frame[10] = 56;
  pc.Send({logger::SetupRequest});
  EXPECT_EQ(pc.ReadUntilQuiet(), Bytes{77});
  pc.Send(Bytes(frame.begin(), frame.end()));
  pc.ReadUntilQuiet(100ms);

  const auto frames = simulator.ReceivedFrames();
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_FALSE(frames[0].SumMatches);
  // A bad frame leaves the campaign's mode and start as they were.
  EXPECT_EQ(simulator.CurrentCampaign().Mode, 28);
  EXPECT_EQ(simulator.CurrentCampaign().Start, 1669507);
}

TEST(SimulatorPace, BytesComeNoFasterThanThePace) {
  // The third argument is the pace, 5 ms per byte.
  sim::Simulator simulator(SmallCampaign(), {}, 5ms);
  simulator.Start();
  PcSide pc(simulator.SlavePath());
  const auto sent = std::chrono::steady_clock::now();
  pc.Send({ReadoutRequest});
  const Bytes got = pc.ReadUntilQuiet();
  const auto took = std::chrono::steady_clock::now() - sent;
  // 19 bytes are the accept byte plus the 18-byte answer (8 header, 5 block, 3 sum, 2 battery), so
  // sending them takes at least 95 ms.
  ASSERT_EQ(got.size(), 19u);
  EXPECT_GE(took, 19 * 5ms);
  EXPECT_GE(simulator.LastReadoutSendTime(), 19 * 5ms);
  // The simulator's own timing of the answer must agree, with a second of slack.
  EXPECT_LT(simulator.LastReadoutSendTime(), 19 * 5ms + 1s);
}

TEST(SimulatorLifecycle, StopEndsAPacedAnswerWithoutWaitingForIt) {
  sim::Campaign c;
  c.Mode = 1;
  c.Samples = 1000;  // 2000 bytes: 20 s at this pace
  sim::Simulator simulator(c, {}, 10ms);
  simulator.Start();
  PcSide pc(simulator.SlavePath());
  pc.Send({ReadoutRequest});
  // The sleep lets some bytes out before Stop, so the answer is cut partway through.
  std::this_thread::sleep_for(100ms);
  const auto before = std::chrono::steady_clock::now();
  simulator.Stop();
  // Stop must return well before the 20 s the answer would take, so it cannot wait for the sending
  // to finish.
  EXPECT_LT(std::chrono::steady_clock::now() - before, 5s);
  const Bytes got = pc.ReadUntilQuiet(100ms);
  EXPECT_FALSE(got.empty());
  // Far fewer than the 2000 block bytes arrive, which shows the answer was cut.
  EXPECT_LT(got.size(), 1000u);
}

TEST(CampaignText, StartTextsGiveStampsAndBadTextsNone) {
  struct Case {
    const char* Text;
    std::optional<logger::MinuteStamp> Stamp;
  };
  // The first accepted minute gives stamp 0. A leap day is accepted only in a leap year. A minute
  // before the range, hour 24, a missing time and trailing text all give no stamp.
  const Case cases[] = {
      {"2001-01-01 00:00", 0},
      {"2024-03-15 14:07", 12203407},
      {"2030-12-31 23:59", 15778079},
      {"2024-02-29 10:00", sim::StampOf({2024, 2, 29, 10, 0})},
      {"2023-02-29 10:00", std::nullopt},
      {"2000-12-31 23:59", std::nullopt},
      {"2024-03-15 24:00", std::nullopt},
      {"2024-03-15", std::nullopt},
      {"2024-03-15 14:07x", std::nullopt},
  };
  for (const Case& k : cases) EXPECT_EQ(sim::ParseStampText(k.Text), k.Stamp) << k.Text;
  // StampText turns a stamp back into the text that parses to it.
  EXPECT_EQ(sim::StampText(12203407), "2024-03-15 14:07");
}

// ---- the program ----

class LoggerSimProcess {
public:
  // The child's standard output is the write end of a pipe, and the parent closes its own copy so
  // that reading sees end-of-file once the child exits. argv points into args, which lives until
  // posix_spawn returns. A failed pipe leaves pid_ and out_ at -1, and a failed spawn leaves pid_
  // at -1.
  explicit LoggerSimProcess(std::vector<std::string> args) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
    // The child also drops the read end, so only the parent holds it.
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    args.insert(args.begin(), LOGGER_SIM_PATH);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, LOGGER_SIM_PATH, &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out_ = fds[0];
  }
  ~LoggerSimProcess() {
    Terminate();
    if (out_ >= 0) ::close(out_);
  }
  LoggerSimProcess(const LoggerSimProcess&) = delete;
  LoggerSimProcess& operator=(const LoggerSimProcess&) = delete;

  // One line of standard output, without its end; empty when none comes within the wait.
  std::string ReadLine(std::chrono::milliseconds wait = 5s) {
    std::string line;
    char c = 0;
    while (true) {
      pollfd p{out_, POLLIN, 0};
      // It reads one byte at a time so nothing past the newline is taken, leaving later lines for
      // the next call. A timeout or end-of-file returns the part read so far.
      if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0 || ::read(out_, &c, 1) != 1) return line;
      if (c == '\n') return line;
      line += c;
    }
  }

  // Standard output up to its end.
  std::string ReadAll(std::chrono::milliseconds wait = 5s) {
    std::string text;
    char buffer[512];
    while (true) {
      pollfd p{out_, POLLIN, 0};
      // It stops at end-of-file or when nothing arrives within the wait.
      if (::poll(&p, 1, static_cast<int>(wait.count())) <= 0) return text;
      const ssize_t n = ::read(out_, buffer, sizeof buffer);
      if (n <= 0) return text;
      text.append(buffer, static_cast<std::size_t>(n));
    }
  }

  // SIGTERM, then the exit status; -1 when it was not running.
  int Terminate() {
    if (pid_ <= 0) return -1;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // An unhandled SIGTERM gives 128 + 15 = 143. Resetting pid_ makes a second call, such as the
    // destructor's, return -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  }

private:
  pid_t pid_ = -1;
  int out_ = -1;
};

TEST(LoggerSimProgram, PrintsItsLineFirstServesItThroughTheLinkAndLogsFrames) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    ("logger-sim-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  const std::filesystem::path link = dir / "com";

  // Sensor 2 with --coarse gives mode 2 + 16; the remaining options fill the expected campaign
  // below.
  LoggerSimProcess program({"--link", link.string(), "--sensors", "2", "--coarse", "--samples", "3",
                            "--stamp", "1000", "--interval", "60", "--battery", "300", "--fault"});
  // The first line printed is the slave path, and the link must point to it.
  const std::string path = program.ReadLine();
  ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
  EXPECT_EQ(std::filesystem::read_symlink(link), path);

  sim::Campaign expected;
  expected.Mode = 2 | 16;
  expected.Fault = true;
  expected.Start = 1000;
  expected.Interval = 60;
  expected.Samples = 3;
  expected.Battery = 300;
  {
    PcSide pc(link.string());
    ASSERT_TRUE(pc.IsOpen());
    pc.Send({ReadoutRequest});
    EXPECT_EQ(pc.ReadUntilQuiet(), Concat({{76}, sim::Simulator::ReadoutAnswer(expected)}));
    pc.Send({logger::SetupRequest});
    EXPECT_EQ(pc.ReadUntilQuiet(), Bytes{77});
    pc.Send(Bytes(WorkedFrame.begin(), WorkedFrame.end()));
    // The worked frame is logged with its stamps as text, its sensors, its resolution and whether
    // its sum matched.
    EXPECT_EQ(program.ReadLine(),
              "frame: clock 2024-03-15 14:07, start 2024-03-15 14:30, interval 15 min, sensors 1,3, "
              "resolution 0.2 %, sum ok");
  }
  // Status 0 after SIGTERM shows that the program handles the signal and exits, and it must also
  // remove the link it made.
  EXPECT_EQ(program.Terminate(), 0);
  EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(link)));
  std::filesystem::remove_all(dir);
}

TEST(LoggerSimProgram, HelpListsTheOptions) {
  LoggerSimProcess program({"--help"});
  const std::string text = program.ReadAll();
  // Every option the program accepts must appear in its help.
  for (const char* option : {"--link", "--pace", "--mode", "--sensors", "--coarse", "--start", "--stamp",
                             "--interval", "--samples", "--battery", "--readout-reply", "--upload-reply",
                             "--silent", "--silent-after", "--hang-up-after", "--wrong-sum",
                             "--oversized-header"}) {
    EXPECT_NE(text.find(option), std::string::npos) << option;
  }
}

}  // namespace
