#pragma once
// The read-out's progress on standard error: sample bytes received of the block, percent, and the
// remaining seconds as the read-out window counts them down.

#include <cstdint>
#include <ostream>
#include <string>

namespace cli {

// One line of progress, e.g. "[#####...............]   4096/16384 B  25 %  Zbývá sekund   360".
[[nodiscard]] std::string ProgressLine(std::uint32_t received, std::uint32_t blockSize, int remainingSeconds);
// The line while a logger still sending is waited out, e.g. "Logger dokončuje přenos, zbývá nejvýše 480 s".
[[nodiscard]] std::string WaitingLine(int secondsLeft);

class ProgressBar {
public:
  // On a terminal the line is redrawn in place; elsewhere (a log) a line is written per tenth.
  ProgressBar(std::ostream& out, bool onTerminal) : out_(out), onTerminal_(onTerminal) {}
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;
  ~ProgressBar() { Finish(); }

  void Start(std::uint32_t blockSize);
  void Advance(int remainingSeconds);
  // A logger still sending an earlier answer is waited out: at most secondsLeft more.
  void Waiting(int secondsLeft);
  // Ends a line redrawn in place; the read-out's messages then start on a line of their own.
  void Finish();

private:
  std::ostream& out_;
  bool onTerminal_;
  std::uint32_t blockSize_ = 0;
  std::uint32_t received_ = 0;
  std::uint32_t lastPercent_ = 0;
  int lastSeconds_ = 0;
  bool lineOpen_ = false;
};

}  // namespace cli
