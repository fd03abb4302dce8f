#pragma once
// A pseudo-terminal that plays the far end of the line in the link tests, and an environment
// variable set for one test.

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

namespace testsupport {

class PtyPair {
public:
  PtyPair() {
    char name[128] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) throw std::runtime_error("openpty");
    path_ = name;
    termios t{};
    tcgetattr(slave_, &t);
    cfmakeraw(&t);
    tcsetattr(slave_, TCSANOW, &t);
  }
  ~PtyPair() {
    CloseMaster();
    if (slave_ >= 0) close(slave_);
  }
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  [[nodiscard]] const std::string& SlavePath() const { return path_; }
  [[nodiscard]] int Slave() const { return slave_; }

  // Bytes written here arrive at the link as received input.
  void Send(std::uint8_t byte) const {
    if (write(master_, &byte, 1) != 1) throw std::runtime_error("write to master");
  }
  // Waits until everything sent has reached the line's input queue.
  void WaitUntilQueued(int count) const {
    for (int i = 0; i < 200; ++i) {
      int waiting = 0;
      ioctl(slave_, FIONREAD, &waiting);
      if (waiting >= count) return;
      usleep(1000);
    }
    throw std::runtime_error("bytes never arrived");
  }
  // A byte the link sent, if one arrives within the time-out.
  [[nodiscard]] std::optional<std::uint8_t> Take(std::chrono::milliseconds timeout) const {
    pollfd p{master_, POLLIN, 0};
    if (poll(&p, 1, static_cast<int>(timeout.count())) != 1) return std::nullopt;
    std::uint8_t byte = 0;
    if (read(master_, &byte, 1) != 1) return std::nullopt;
    return byte;
  }
  // The far end goes away: the link sees a hang-up.
  void CloseMaster() {
    if (master_ >= 0) close(master_);
    master_ = -1;
  }

private:
  int master_ = -1;
  int slave_ = -1;
  std::string path_;
};

class ScopedEnv {
public:
  ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* old = std::getenv(name_.c_str())) old_ = old;
    if (value) {
      setenv(name_.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace testsupport
