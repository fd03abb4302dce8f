/*
 * Draws the read-out's progress on standard error. RunReadout calls Start once with the block size
 * and then Advance once for each sample byte. Waiting may be called while an earlier transfer is
 * waited out, and Finish ends any line left open. On a terminal one line is redrawn in place after
 * carriage returns. In a log, new lines are written only at the start and at each tenth of the
 * block.
 */
#include "tools/cli/Progress.h"

#include <cstdio>

#include "logger/Notices.h"

namespace cli {

namespace {

// The bar has 20 characters, so each "#" stands for 5 % of the block.
constexpr std::uint32_t BarWidth = 20;

std::uint32_t Share(std::uint32_t received, std::uint32_t blockSize, std::uint32_t whole) {
  if (blockSize == 0) return 0;
  // The product is taken in 64 bits so that a large received count times whole cannot overflow.
  // For example, 4096 of 16384 gives 5 for the bar (whole 20) and 25 for the percent (whole 100).
  // A block size of zero gives 0.
  return static_cast<std::uint32_t>(std::uint64_t{received} * whole / blockSize);
}

}  // namespace

std::string ProgressLine(std::uint32_t received, std::uint32_t blockSize, int remainingSeconds) {
  const std::uint32_t filled = Share(received, blockSize, BarWidth);
  std::string line = "[";
  // filled stays at most BarWidth as long as received does not exceed blockSize, so the dots fill
  // the rest.
  line.append(filled, '#').append(BarWidth - filled, '.').append("] ");
  char numbers[64];
  std::snprintf(numbers, sizeof numbers, "%6u/%u B %3u %%  ", received, blockSize,
                Share(received, blockSize, 100));
  line += numbers;
  line += logger::notices::CountdownPrefix;
  line += std::to_string(remainingSeconds);
  return line;
}

std::string WaitingLine(int secondsLeft) {
  return logger::notices::StillSendingText(secondsLeft);
}

void ProgressBar::Waiting(int secondsLeft) {
  if (onTerminal_) {
    // The trailing spaces cover what is left of a longer progress line drawn earlier on the same
    // terminal line.
    out_ << '\r' << WaitingLine(secondsLeft) << "   " << std::flush;
    lineOpen_ = true;
    return;
  }
  // A log gets the start of the wait and then a line every ten seconds.
  if (!lineOpen_ && (lastSeconds_ == 0 || secondsLeft % 10 == 0)) {
    out_ << WaitingLine(secondsLeft) << '\n' << std::flush;
  }
  // lastSeconds_ starts at 0, so the first wait in a log is always printed. After that, with 480,
  // 479 and so on, only 480, 470, 460 and so on are printed.
  lastSeconds_ = secondsLeft;
}

// Only the counts are reset, so a line already open stays open and is redrawn in place by the next
// Advance.
void ProgressBar::Start(std::uint32_t blockSize) {
  blockSize_ = blockSize;
  received_ = 0;
  lastPercent_ = 0;
}

void ProgressBar::Advance(int remainingSeconds) {
  ++received_;
  const std::uint32_t percent = Share(received_, blockSize_, 100);
  if (onTerminal_) {
    // Redrawing a line whose figures did not change would only cost time.
    if (lineOpen_ && percent == lastPercent_ && remainingSeconds == lastSeconds_ && received_ != blockSize_) {
      return;
    }
    lastPercent_ = percent;
    lastSeconds_ = remainingSeconds;
    out_ << '\r' << ProgressLine(received_, blockSize_, remainingSeconds) << std::flush;
    lineOpen_ = true;
    return;
  }
  // In a log the first byte is printed, then each crossing of a tens-of-percent boundary: 9 % is
  // silent, 10 % is printed.
  if (received_ == 1 || percent / 10 != lastPercent_ / 10) {
    lastPercent_ = percent;
    out_ << ProgressLine(received_, blockSize_, remainingSeconds) << '\n' << std::flush;
  }
}

void ProgressBar::Finish() {
  // Because lineOpen_ is cleared here, a second call, such as the destructor's after an explicit
  // Finish, writes nothing.
  if (lineOpen_) out_ << '\n' << std::flush;
  lineOpen_ = false;
}

}  // namespace cli
