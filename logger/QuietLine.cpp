#include "logger/QuietLine.h"

#include <algorithm>
#include <optional>

#include "logger/Unit5.h"

namespace logger {

namespace {

using Clock = std::chrono::steady_clock;

int SecondsUntil(Clock::time_point deadline) {
  const auto left = std::chrono::ceil<std::chrono::seconds>(deadline - Clock::now());
  return static_cast<int>(std::max<std::chrono::seconds::rep>(left.count(), 0));
}

// When the logger is expected to have sent the rest of a read-out given up on this device.
std::optional<Clock::time_point> ExpectedEnd(const std::optional<UnfinishedAnswer>& unfinished, const LoggerLink& link) {
  if (!unfinished || unfinished->Device != link.DevicePath()) return std::nullopt;
  return unfinished->Since + unfinished->Bytes * LoggerByteTime;
}

// The seconds the wait is said to take at most: the rest's own time where it is known (never 0 while
// the line still sends), and never more than the bound.
int SecondsToShow(std::optional<Clock::time_point> expectedEnd, Clock::time_point deadline) {
  const int bound = SecondsUntil(deadline);
  if (!expectedEnd) return bound;
  return std::clamp(SecondsUntil(*expectedEnd), 1, bound);
}

}  // namespace

LineWait WaitForQuietLine(LoggerLink& link, const ExchangeWatch& watch) {
  const std::optional<Clock::time_point> expectedEnd = ExpectedEnd(link.TakeUnfinishedAnswer(), link);
  link.DiscardInput();
  std::uint8_t dropped = 0;
  switch (link.ReceiveWithin(dropped, SendingProbe)) {
    case ReceiveResult::TimedOut: return LineWait::Quiet;
    case ReceiveResult::Failed: return LineWait::Failed;
    case ReceiveResult::GotByte: break;
  }

  const Clock::time_point deadline = Clock::now() + LongestAnswer;
  int shownSeconds = -1;
  for (;;) {
    if (StopRequested(watch)) return LineWait::Stopped;
    if (SecondsUntil(deadline) == 0) return LineWait::NeverQuiet;
    const int secondsLeft = SecondsToShow(expectedEnd, deadline);
    if (secondsLeft != shownSeconds && watch.OnLineBusy) watch.OnLineBusy(secondsLeft);
    shownSeconds = secondsLeft;
    switch (link.ReceiveWithin(dropped, QuietGap)) {
      case ReceiveResult::TimedOut: return LineWait::Quiet;
      case ReceiveResult::Failed: return LineWait::Failed;
      case ReceiveResult::GotByte: break;
    }
  }
}

}  // namespace logger
