#include "tools/logger-sim/Simulator.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <utility>

#include "tools/logger-sim/CampaignText.h"

namespace sim {

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::uint8_t ReadoutRequest = 28;
constexpr std::uint8_t ReadoutAccepted = 76;
constexpr std::uint32_t SampleBlockCapacity = 16384;

// How long the simulator waits for each byte of a settings frame before it gives the frame up.
constexpr auto FrameByteWait = std::chrono::seconds(2);
// How long a write may wait for room in the line before the answer is given up: the PC side reads
// without pause, so only a PC that stopped reading makes the line stay full this long.
constexpr auto WriteRoomWait = std::chrono::seconds(3);
// How long a hang-up waits for the PC side to take the bytes already sent.
constexpr auto DrainWait = std::chrono::seconds(2);

// An owned file descriptor.
class Fd {
public:
  Fd() = default;
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() { Close(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) {
      Close();
      fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;

  [[nodiscard]] int Get() const { return fd_; }
  [[nodiscard]] bool IsOpen() const { return fd_ >= 0; }
  void Close() {
    if (fd_ >= 0) {
      ::close(fd_);
      fd_ = -1;
    }
  }

private:
  int fd_ = -1;
};

[[noreturn]] void ThrowSystemError(const std::string& what) {
  throw std::runtime_error("logger-sim: " + what + ": " + std::strerror(errno));
}

void MakeRaw(int fd) {
  termios tio{};
  if (::tcgetattr(fd, &tio) != 0) ThrowSystemError("tcgetattr");
  ::cfmakeraw(&tio);
  ::cfsetispeed(&tio, B1200);
  ::cfsetospeed(&tio, B1200);
  if (::tcsetattr(fd, TCSANOW, &tio) != 0) ThrowSystemError("tcsetattr");
}

std::uint32_t BlockSizeOf(std::uint8_t mode, std::uint32_t samples) {
  return (mode & logger::ModeBits::Coarse) != 0 ? samples : 2 * samples;
}

int SensorCountOf(std::uint8_t mode) {
  int count = 0;
  for (int sensor = 1; sensor <= 4; ++sensor) {
    if ((mode & logger::SensorBit(sensor)) != 0) ++count;
  }
  return count;
}

// A reading in tenths of a percent that drifts slowly over the rows, different for every sensor.
int PlausibleTenths(std::size_t row, int place) {
  const double wave = std::sin(static_cast<double>(row) * 0.13 + place);
  return 200 + 60 * place + static_cast<int>(std::lround(40.0 * wave));
}

std::vector<std::uint8_t> PlausibleBlock(std::uint8_t mode, std::uint32_t samples) {
  const int sensors = std::max(SensorCountOf(mode), 1);
  const bool coarse = (mode & logger::ModeBits::Coarse) != 0;
  std::vector<std::uint8_t> block;
  block.reserve(BlockSizeOf(mode, samples));
  for (std::uint32_t i = 0; i < samples; ++i) {
    const int tenths = PlausibleTenths(i / static_cast<std::uint32_t>(sensors),
                                       static_cast<int>(i % static_cast<std::uint32_t>(sensors)));
    if (coarse) {
      block.push_back(static_cast<std::uint8_t>(std::min(tenths / 2, 255)));
    } else {
      const auto bytes = logger::Split16(tenths);
      block.insert(block.end(), bytes.begin(), bytes.end());
    }
  }
  return block;
}

std::uint32_t SumOf(const std::vector<std::uint8_t>& bytes) {
  std::uint32_t sum = 0;
  for (const std::uint8_t b : bytes) sum += b;
  return sum;
}

// The header a read-out of this campaign announces, with the fault bit and the given sample count.
std::vector<std::uint8_t> HeaderOf(const Campaign& campaign, std::uint16_t samples) {
  const std::uint8_t mode =
      static_cast<std::uint8_t>(campaign.Mode | (campaign.Fault ? logger::ModeBits::LoggerFault : 0));
  const auto start = logger::Split24(campaign.Start);
  const auto interval = logger::Split16(campaign.Interval);
  const auto count = logger::Split16(samples);
  return {mode, start[0], start[1], start[2], interval[0], interval[1], count[0], count[1]};
}

// The sample count of a header that announces more block bytes than the PC side can hold.
std::uint16_t OversizedSampleCount(std::uint8_t mode) {
  return static_cast<std::uint16_t>((mode & logger::ModeBits::Coarse) != 0 ? SampleBlockCapacity + 1
                                                                            : SampleBlockCapacity / 2 + 1);
}

// Rows of a campaign that has run for one day after its start (at least a few, at most a demo's worth),
// whole rows for the sensors that are on.
std::uint16_t SamplesAfterUpload(std::uint8_t mode, std::uint16_t interval) {
  constexpr std::uint32_t MinRows = 4;
  constexpr std::uint32_t MaxRows = 96;
  const std::uint32_t rows =
      std::clamp<std::uint32_t>(interval == 0 ? MaxRows : 1 + logger::MinutesPerDay / interval, MinRows,
                                MaxRows);
  return static_cast<std::uint16_t>(rows * static_cast<std::uint32_t>(SensorCountOf(mode)));
}

}  // namespace

struct Simulator::State {
  // Fixed after construction.
  Fd Master;     // non-blocking; closed by a hang-up
  Fd KeepSlave;  // keeps the slave open so the master never reads EIO between PC sessions
  Fd Wake;       // eventfd that ends every wait of the serving thread
  std::string SlavePath;

  // Shared with the serving thread.
  mutable std::mutex Lock;
  Campaign CurrentCampaign;
  Faults CurrentFaults;
  std::chrono::microseconds Pace{};
  std::vector<ReceivedFrame> Frames;
  std::vector<std::uint8_t> Received;
  std::chrono::nanoseconds LastSendTime{};
  std::chrono::nanoseconds LongestLateness{};
  std::function<void(const ReceivedFrame&)> FrameObserver;
  bool HungUp = false;

  std::thread Server;

  // Serving-thread-only state.
  bool Stopping = false;
  Clock::time_point NextByteDue;

  void Serve();
  void HandleRequest(std::uint8_t request);
  void AnswerReadout(const Campaign& campaign, const Faults& faults, std::chrono::microseconds pace);
  void AnswerUpload(const Faults& faults, std::chrono::microseconds pace);
  void FollowUploadedSettings(const logger::SettingsFrame& frame);

  // Waits for an event on fd, or the wake signal, or the deadline; true when fd is ready.
  bool WaitFor(int fd, short events, std::optional<Clock::time_point> deadline);
  bool SleepUntil(Clock::time_point deadline);
  // Sends one byte at the pace: never before its due time, the due times a whole pace apart.
  bool SendPaced(std::uint8_t byte, std::chrono::microseconds pace);
  std::optional<std::uint8_t> ReceiveByte(std::optional<Clock::time_point> deadline);
  void WaitUntilTaken();
  void HangUp();
};

Simulator::Simulator(Campaign campaign, Faults faults, std::chrono::microseconds pacePerByte)
    : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.CurrentCampaign = std::move(campaign);
  s.CurrentFaults = faults;
  s.Pace = pacePerByte;

  s.Master = Fd(::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!s.Master.IsOpen()) ThrowSystemError("posix_openpt");
  if (::grantpt(s.Master.Get()) != 0) ThrowSystemError("grantpt");
  if (::unlockpt(s.Master.Get()) != 0) ThrowSystemError("unlockpt");
  char name[128] = {};
  if (::ptsname_r(s.Master.Get(), name, sizeof name) != 0) ThrowSystemError("ptsname_r");
  s.SlavePath = name;

  s.KeepSlave = Fd(::open(name, O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
  if (!s.KeepSlave.IsOpen()) ThrowSystemError("open " + s.SlavePath);
  // Raw from the start, so nothing the PC sends is echoed or held back for a line end.
  MakeRaw(s.KeepSlave.Get());

  s.Wake = Fd(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC));
  if (!s.Wake.IsOpen()) ThrowSystemError("eventfd");
}

Simulator::~Simulator() { Stop(); }

const std::string& Simulator::SlavePath() const { return state_->SlavePath; }

void Simulator::Start() {
  if (state_->Server.joinable()) return;
  std::uint64_t drained = 0;
  while (::read(state_->Wake.Get(), &drained, sizeof drained) > 0) {
  }
  state_->Stopping = false;
  state_->Server = std::thread([s = state_.get()] { s->Serve(); });
}

void Simulator::Stop() {
  if (!state_->Server.joinable()) return;
  const std::uint64_t one = 1;
  while (::write(state_->Wake.Get(), &one, sizeof one) < 0 && errno == EINTR) {
  }
  state_->Server.join();
}

void Simulator::SetCampaign(Campaign campaign) {
  const std::lock_guard guard(state_->Lock);
  state_->CurrentCampaign = std::move(campaign);
}

void Simulator::SetFaults(Faults faults) {
  const std::lock_guard guard(state_->Lock);
  state_->CurrentFaults = faults;
}

void Simulator::SetPace(std::chrono::microseconds pacePerByte) {
  const std::lock_guard guard(state_->Lock);
  state_->Pace = pacePerByte;
}

void Simulator::SetFrameObserver(std::function<void(const ReceivedFrame&)> observer) {
  const std::lock_guard guard(state_->Lock);
  state_->FrameObserver = std::move(observer);
}

Campaign Simulator::CurrentCampaign() const {
  const std::lock_guard guard(state_->Lock);
  return state_->CurrentCampaign;
}

std::vector<ReceivedFrame> Simulator::ReceivedFrames() const {
  const std::lock_guard guard(state_->Lock);
  return state_->Frames;
}

std::vector<std::uint8_t> Simulator::ReceivedBytes() const {
  const std::lock_guard guard(state_->Lock);
  return state_->Received;
}

std::chrono::nanoseconds Simulator::LongestLateness() const {
  const std::lock_guard guard(state_->Lock);
  return state_->LongestLateness;
}

std::chrono::nanoseconds Simulator::LastReadoutSendTime() const {
  const std::lock_guard guard(state_->Lock);
  return state_->LastSendTime;
}

bool Simulator::HasHungUp() const {
  const std::lock_guard guard(state_->Lock);
  return state_->HungUp;
}

Campaign Simulator::DemoCampaign() {
  Campaign demo;
  demo.Mode = logger::ModeBits::Sensor1 | logger::ModeBits::Sensor2 | logger::ModeBits::Sensor3;
  demo.Start = logger::CalendarToStamp({2024, 5, 6, 8, 0});
  demo.Interval = 15;
  demo.Samples = 96 * 3;
  demo.Battery = 356;
  return demo;
}

std::vector<std::uint8_t> Simulator::ReadoutAnswer(const Campaign& campaign) {
  std::vector<std::uint8_t> answer = HeaderOf(campaign, campaign.Samples);
  const std::vector<std::uint8_t> block =
      campaign.Block.empty() ? PlausibleBlock(campaign.Mode, campaign.Samples) : campaign.Block;
  answer.insert(answer.end(), block.begin(), block.end());
  const auto sum = logger::Split24(static_cast<std::int32_t>(SumOf(block)));
  answer.insert(answer.end(), sum.begin(), sum.end());
  const auto battery = logger::Split16(campaign.Battery);
  answer.insert(answer.end(), battery.begin(), battery.end());
  return answer;
}

// ---- the serving thread ----

void Simulator::State::Serve() {
  while (!Stopping) {
    if (!WaitFor(Master.Get(), POLLIN, std::nullopt)) return;
    const std::optional<std::uint8_t> request = ReceiveByte(Clock::now());
    if (request) {
      HandleRequest(*request);
    } else if (!SleepUntil(Clock::now() + std::chrono::milliseconds(10))) {
      return;  // a line that reports ready but gives no byte is not polled in a tight loop
    }
    if (HungUp) return;
  }
}

void Simulator::State::HandleRequest(std::uint8_t request) {
  Campaign campaign;
  Faults faults;
  std::chrono::microseconds pace{};
  {
    const std::lock_guard guard(Lock);
    campaign = CurrentCampaign;
    faults = CurrentFaults;
    pace = Pace;
  }
  if (faults.Silent) return;
  if (request == ReadoutRequest) AnswerReadout(campaign, faults, pace);
  if (request == logger::SetupRequest) AnswerUpload(faults, pace);
}

void Simulator::State::AnswerReadout(const Campaign& campaign, const Faults& faults,
                                     std::chrono::microseconds pace) {
  const Clock::time_point started = Clock::now();
  NextByteDue = started;
  const std::uint8_t reply = faults.ReadoutReply.value_or(ReadoutAccepted);
  if (!SendPaced(reply, pace) || reply != ReadoutAccepted) return;

  if (faults.OversizedHeader) {
    // The PC side cannot hold such a block; nothing follows the header.
    for (const std::uint8_t b : HeaderOf(campaign, OversizedSampleCount(campaign.Mode))) {
      if (!SendPaced(b, pace)) return;
    }
    return;
  }

  std::vector<std::uint8_t> answer = ReadoutAnswer(campaign);
  const std::size_t blockEnd = answer.size() - 5;
  if (faults.WrongSum) {
    const std::int32_t sum = logger::Join24(answer[blockEnd], answer[blockEnd + 1], answer[blockEnd + 2]);
    const auto wrong = logger::Split24(sum + 1);
    std::copy(wrong.begin(), wrong.end(), answer.begin() + static_cast<std::ptrdiff_t>(blockEnd));
  }
  std::size_t end = answer.size();
  if (faults.SilentAfterBlockBytes) end = std::min(blockEnd, 8 + *faults.SilentAfterBlockBytes);
  const bool hangUp = faults.HangUpAfterBlockBytes.has_value();
  if (hangUp) end = std::min({end, blockEnd, 8 + *faults.HangUpAfterBlockBytes});

  for (std::size_t i = 0; i < end; ++i) {
    if (!SendPaced(answer[i], pace)) return;
  }
  if (hangUp) {
    HangUp();
    return;
  }
  if (end == answer.size()) {
    const std::lock_guard guard(Lock);
    LastSendTime = Clock::now() - started;
  }
}

void Simulator::State::AnswerUpload(const Faults& faults, std::chrono::microseconds pace) {
  NextByteDue = Clock::now();
  const std::uint8_t reply = faults.UploadReply.value_or(logger::SetupReady);
  if (!SendPaced(reply, pace) || reply != logger::SetupReady) return;

  ReceivedFrame frame;
  for (std::uint8_t& b : frame.Bytes) {
    const std::optional<std::uint8_t> received = ReceiveByte(Clock::now() + FrameByteWait);
    if (!received) return;  // the PC gave up part-way: no frame
    b = *received;
  }
  frame.SumMatches = FrameSumMatches(frame.Bytes);
  if (frame.SumMatches) FollowUploadedSettings(frame.Bytes);

  std::function<void(const ReceivedFrame&)> observer;
  {
    const std::lock_guard guard(Lock);
    Frames.push_back(frame);
    observer = FrameObserver;
  }
  if (observer) observer(frame);
}

void Simulator::State::FollowUploadedSettings(const logger::SettingsFrame& frame) {
  const std::lock_guard guard(Lock);
  Campaign& c = CurrentCampaign;
  c.Mode = frame[8];
  c.Fault = false;
  c.Start = logger::Join24(frame[3], frame[4], frame[5]);
  c.Interval = logger::Join16(frame[6], frame[7]);
  c.Samples = SamplesAfterUpload(c.Mode, c.Interval);
  c.Block.clear();
}

bool Simulator::State::WaitFor(int fd, short events, std::optional<Clock::time_point> deadline) {
  while (true) {
    pollfd fds[2] = {{Wake.Get(), POLLIN, 0}, {fd, events, 0}};
    timespec timeout{};
    timespec* timeoutPtr = nullptr;
    if (deadline) {
      const auto left = std::max(*deadline - Clock::now(), Clock::duration::zero());
      const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
      timeout.tv_sec = static_cast<time_t>(ns / 1000000000);
      timeout.tv_nsec = static_cast<long>(ns % 1000000000);
      timeoutPtr = &timeout;
    }
    const int ready = ::ppoll(fds, fd >= 0 ? 2 : 1, timeoutPtr, nullptr);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) {
      Stopping = true;
      return false;
    }
    if ((fds[0].revents & POLLIN) != 0) {
      Stopping = true;
      return false;
    }
    if (fd >= 0 && fds[1].revents != 0) return true;
    if (deadline && Clock::now() >= *deadline) return false;
  }
}

bool Simulator::State::SleepUntil(Clock::time_point deadline) {
  while (Clock::now() < deadline) {
    WaitFor(-1, 0, deadline);
    if (Stopping) return false;
  }
  return true;
}

bool Simulator::State::SendPaced(std::uint8_t byte, std::chrono::microseconds pace) {
  if (pace > std::chrono::microseconds::zero()) {
    // A byte is on the wire for one pace; the due times follow from the first, so the average holds.
    NextByteDue += pace;
    if (!SleepUntil(NextByteDue)) return false;
    const std::chrono::nanoseconds late = Clock::now() - NextByteDue;
    const std::lock_guard guard(Lock);
    LongestLateness = std::max(LongestLateness, late);
  }
  const Clock::time_point giveUp = Clock::now() + WriteRoomWait;
  while (true) {
    const ssize_t written = ::write(Master.Get(), &byte, 1);
    if (written == 1) return true;
    if (written < 0 && errno != EAGAIN && errno != EINTR) return false;
    if (!WaitFor(Master.Get(), POLLOUT, giveUp)) return false;
  }
}

std::optional<std::uint8_t> Simulator::State::ReceiveByte(std::optional<Clock::time_point> deadline) {
  while (true) {
    std::uint8_t byte = 0;
    const ssize_t got = ::read(Master.Get(), &byte, 1);
    if (got == 1) {
      const std::lock_guard guard(Lock);
      Received.push_back(byte);
      return byte;
    }
    if (got < 0 && errno != EAGAIN && errno != EINTR) return std::nullopt;
    if (got == 0) return std::nullopt;
    if (deadline && Clock::now() >= *deadline) return std::nullopt;
    if (!WaitFor(Master.Get(), POLLIN, deadline)) return std::nullopt;
  }
}

void Simulator::State::WaitUntilTaken() {
  // Written bytes reach the terminal's input queue a moment later, so an empty queue counts only
  // when it stays empty for a few looks.
  constexpr auto Look = std::chrono::milliseconds(10);
  constexpr int EmptyLooksNeeded = 5;
  const Clock::time_point giveUp = Clock::now() + DrainWait;
  int emptyLooks = 0;
  while (emptyLooks < EmptyLooksNeeded && Clock::now() < giveUp) {
    if (!SleepUntil(Clock::now() + Look)) return;
    int waiting = 0;
    if (::ioctl(KeepSlave.Get(), TIOCINQ, &waiting) != 0) return;
    emptyLooks = waiting == 0 ? emptyLooks + 1 : 0;
  }
}

void Simulator::State::HangUp() {
  // The line's hang-up throws away what the PC side has not read yet, so let it read the bytes
  // that went out before the fault first.
  WaitUntilTaken();
  {
    // Told before it happens, so whoever sees the line go dead also sees the flag.
    const std::lock_guard guard(Lock);
    HungUp = true;
  }
  KeepSlave.Close();
  Master.Close();
}

}  // namespace sim
