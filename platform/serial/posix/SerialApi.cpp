#include "platform/serial/SerialApi.h"
#include "platform/serial/posix/LineDefinition.h"
#include "platform/serial/posix/OpenedDevice.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <limits>
#include <optional>
#include <utility>

namespace platform {

struct LineState::Record {
  termios Settings{};
};

LineState::LineState() : record_(std::make_unique<Record>()) {}
LineState::~LineState() = default;
LineState::LineState(const LineState& other) : record_(std::make_unique<Record>(*other.record_)) {}
LineState& LineState::operator=(const LineState& other) {
  *record_ = *other.record_;
  return *this;
}

namespace {

std::optional<speed_t> SpeedOf(int baud) {
  static constexpr std::pair<int, speed_t> Speeds[] = {
      {300, B300},     {600, B600},     {1200, B1200},   {2400, B2400},   {4800, B4800},
      {9600, B9600},   {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200}};
  for (const auto& [rate, speed] : Speeds) {
    if (rate == baud) return speed;
  }
  return std::nullopt;
}

std::optional<int> NumberOf(std::string_view text) {
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  return value;
}

bool ApplySetting(std::string_view key, std::string_view value, termios& t) {
  if (key == "baud") {
    const auto rate = NumberOf(value);
    const auto speed = rate ? SpeedOf(*rate) : std::nullopt;
    if (!speed) return false;
    cfsetispeed(&t, *speed);
    cfsetospeed(&t, *speed);
    return true;
  }
  if (key == "parity") {
    t.c_cflag &= ~static_cast<tcflag_t>(PARENB | PARODD);
    if (value == "n") return true;
    if (value == "e") {
      t.c_cflag |= PARENB;
      return true;
    }
    if (value == "o") {
      t.c_cflag |= PARENB | PARODD;
      return true;
    }
    return false;
  }
  if (key == "data") {
    static constexpr std::pair<int, tcflag_t> Sizes[] = {{5, CS5}, {6, CS6}, {7, CS7}, {8, CS8}};
    const auto bits = NumberOf(value);
    for (const auto& [count, flag] : Sizes) {
      if (bits == count) {
        t.c_cflag = (t.c_cflag & ~static_cast<tcflag_t>(CSIZE)) | flag;
        return true;
      }
    }
    return false;
  }
  if (key == "stop") {
    if (value == "1") {
      t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
      return true;
    }
    if (value == "2") {
      t.c_cflag |= CSTOPB;
      return true;
    }
    return false;
  }
  return false;
}

// Milliseconds left until deadline, rounded up so that a poll never ends before it.
int MillisecondsUntil(std::chrono::steady_clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline -
                                                                 std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

bool WaitUntilWritable(int fd) {
  pollfd p{fd, POLLOUT, 0};
  while (poll(&p, 1, -1) < 0) {
    if (errno != EINTR) return false;
  }
  return (p.revents & POLLOUT) != 0;
}

// Handles are descriptors here; anything outside their range is no open descriptor.
int Descriptor(SerialHandle handle) {
  return handle >= 0 && handle <= std::numeric_limits<int>::max() ? static_cast<int>(handle) : -1;
}

class PosixSerialApi final : public SerialApi {
public:
  explicit PosixSerialApi(SystemRoots roots) : roots_(std::move(roots)) {}

  SerialHandle OpenDevice(const std::string& path) override {
    // A console or the program's own terminal would be switched to 1200 Bd raw under the user's
    // feet. One named as such is not opened; under any other name (or after a swap of a link) it is
    // found on the opened descriptor and closed again before any lock, ioctl or setting.
    if (IsSystemConsole(path, roots_)) return InvalidSerialHandle;
    const int fd = OpenDeviceDescriptor(path);
    if (fd < 0) return InvalidSerialHandle;
    if (JudgeOpened(fd, roots_) != OpenedAs::Serial) {
      close(fd);
      return InvalidSerialHandle;
    }
    // flock holds against every other opener, root included; TIOCEXCL also keeps out the
    // programs that do not lock, for users other than root. It also proves the file is a terminal.
    if (flock(fd, LOCK_EX | LOCK_NB) != 0 || ioctl(fd, TIOCEXCL) != 0) {
      close(fd);
      return InvalidSerialHandle;
    }
    return fd;
  }

  // The kernel's terminal queues have fixed sizes; only whether the handle is a terminal matters.
  bool SetQueueSizes(SerialHandle handle, std::size_t, std::size_t) override {
    return isatty(Descriptor(handle)) == 1;
  }

  bool ReadLineState(SerialHandle handle, LineState& state) override {
    return tcgetattr(Descriptor(handle), &state.Get().Settings) == 0;
  }

  bool ApplyLineDefinition(std::string_view definition, LineState& state) override {
    return ApplyLineDefinitionText(definition, state.Get().Settings);
  }

  bool WriteLineState(SerialHandle handle, const LineState& state) override {
    return tcsetattr(Descriptor(handle), TCSANOW, &state.Get().Settings) == 0;
  }

  // Reads wait in ReadByte's poll, whatever the terminal says; the terminal's own read time-out is
  // set to the same constant so that it agrees for any blocking reader of the line.
  bool SetTimeouts(SerialHandle handle, const SerialTimeouts& timeouts) override {
    const int fd = Descriptor(handle);
    termios t{};
    if (tcgetattr(fd, &t) != 0) return false;
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = static_cast<cc_t>(std::min<std::uint32_t>(timeouts.ReadTotalConstant / 100, 255));
    return tcsetattr(fd, TCSANOW, &t) == 0;
  }

  bool WriteByte(SerialHandle handle, std::uint8_t byte) override {
    const int fd = Descriptor(handle);
    if (fd < 0) return false;
    for (;;) {
      const ssize_t n = write(fd, &byte, 1);
      if (n == 1) break;
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && errno == EAGAIN && WaitUntilWritable(fd)) continue;
      return false;
    }
    // The byte has left the driver when the write counts as done.
    while (tcdrain(fd) != 0) {
      if (errno != EINTR) return false;
    }
    return true;
  }

  ReadResult ReadByte(SerialHandle handle, std::uint8_t& dest,
                      std::chrono::milliseconds timeout) override {
    const int fd = Descriptor(handle);
    // poll ignores a negative descriptor and would wait out the whole time-out.
    if (fd < 0) return ReadResult::Failed;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
      pollfd p{fd, POLLIN, 0};
      const int ready = poll(&p, 1, MillisecondsUntil(deadline));
      if (ready < 0) {
        if (errno == EINTR) continue;
        return ReadResult::Failed;
      }
      if (ready == 0) return ReadResult::TimedOut;
      if ((p.revents & POLLIN) != 0) {
        std::uint8_t byte = 0;
        const ssize_t n = read(fd, &byte, 1);
        if (n == 1) {
          dest = byte;
          return ReadResult::GotByte;
        }
        // 0 bytes after a ready poll is the end of the line; EAGAIN means another reader was faster.
        if (n == 0 || (errno != EAGAIN && errno != EINTR)) return ReadResult::Failed;
        continue;
      }
      return ReadResult::Failed;  // hang-up, error or a closed descriptor
    }
  }

  void DiscardInput(SerialHandle handle) override { tcflush(Descriptor(handle), TCIFLUSH); }

  void Close(SerialHandle handle) override {
    const int fd = Descriptor(handle);
    if (fd < 0) return;
    ioctl(fd, TIOCNXCL);
    close(fd);
  }

  bool DevicePresent(SerialHandle handle, const std::string& path) override {
    const int fd = Descriptor(handle);
    if (fd < 0) return false;
    pollfd p{fd, 0, 0};
    while (poll(&p, 1, 0) < 0) {
      if (errno != EINTR) return false;
    }
    if ((p.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) return false;
    // A device plugged back gets a new device node, perhaps under the old name.
    struct stat opened {};
    struct stat named {};
    return fstat(fd, &opened) == 0 && stat(path.c_str(), &named) == 0 && opened.st_rdev == named.st_rdev;
  }

private:
  SystemRoots roots_;
};

}  // namespace

bool ApplyLineDefinitionText(std::string_view definition, termios& state) {
  termios t = state;
  // Raw bytes both ways, receiver on, modem lines and flow control out of the way.
  cfmakeraw(&t);
  t.c_cflag |= CREAD | CLOCAL;
  t.c_cflag &= ~static_cast<tcflag_t>(CRTSCTS);
  t.c_iflag &= ~static_cast<tcflag_t>(IXOFF | IXANY);
  bool any = false;
  while (!definition.empty()) {
    const auto blank = definition.find(' ');
    const std::string_view word = definition.substr(0, blank);
    definition.remove_prefix(blank == std::string_view::npos ? definition.size() : blank + 1);
    if (word.empty()) continue;
    const auto equals = word.find('=');
    if (equals == std::string_view::npos) return false;
    if (!ApplySetting(word.substr(0, equals), word.substr(equals + 1), t)) return false;
    any = true;
  }
  if (!any) return false;
  state = t;
  return true;
}

std::unique_ptr<SerialApi> MakeSystemSerialApi(const SystemRoots& roots) {
  return std::make_unique<PosixSerialApi>(roots);
}

}  // namespace platform
